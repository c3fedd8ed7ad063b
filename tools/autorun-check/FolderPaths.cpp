/*
 * String helpers for the folder's paths: lower-casing ASCII, telling page names, normalising "."
 * and ".." lexically, and making a path relative to the folder.
 */
#include "tools/autorun-check/FolderPaths.h"

#include <sstream>
#include <vector>

namespace shell::check {

std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return text;
}

bool IsPagePath(const std::string& path) {
  const std::string lower = Lower(path);
  return lower.ends_with(".html") || lower.ends_with(".htm");
}

// The result is always absolute: e.g. "/a/./b/../c/" gives "/a/c/" and "../x" gives "/x", since
// ".." at the root is dropped.
std::string Lexical(const std::string& path) {
  std::vector<std::string> parts;
  std::stringstream stream(path);
  std::string part;
  while (std::getline(stream, part, '/')) {
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else {
      parts.push_back(part);
    }
  }
  std::string out;
  for (const auto& p : parts) {
    out += '/';
    out += p;
  }
  if (out.empty()) return std::string(1, '/');
  // A trailing "/" of the input is carried over, e.g. "/a/" stays "/a/".
  if (path.size() > 1 && path.back() == '/') out += '/';
  return out;
}

std::string RelativeToFolder(const std::string& path, const std::string& appDir) {
  // A path outside the folder is returned unchanged.
  return path.starts_with(appDir) ? path.substr(appDir.size()) : path;
}

}  // namespace shell::check
