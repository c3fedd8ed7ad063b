#include "platform/posix/CaseInsensitivePath.h"

#include <dirent.h>
#include <sys/stat.h>

#include <memory>
#include <vector>

namespace shell {

namespace {

struct TDirCloser {
  void operator()(DIR* dir) const { closedir(dir); }
};

// The case-folded form of a name, or nothing when the name is not well-formed UTF-8 (two different
// ill-formed names would otherwise fold to the same U+FFFD text).
std::optional<TString> FoldedName(std::string_view name, const ITextConversion& text) {
  const TString utf16 = Utf8ToUtf16(name);
  if (Utf16ToUtf8(utf16) != name) return std::nullopt;
  return text.LowerCase(utf16);
}

std::string Join(const std::string& base, std::string_view name) {
  if (base.empty()) return std::string(name);
  if (base.back() == '/') return base + std::string(name);
  return base + "/" + std::string(name);
}

// A folder where the path goes on (or ends in "/"); any entry at its end.
bool Fits(const std::string& candidate, bool wantFolder) {
  struct stat info;
  if (wantFolder) return stat(candidate.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
  return lstat(candidate.c_str(), &info) == 0;
}

// The name in folder equal to name under the case mapping that fits and is smallest in byte order.
std::optional<std::string> FirstCaseVariant(const std::string& folder, std::string_view name,
                                            bool wantFolder, const ITextConversion& text) {
  const std::optional<TString> wanted = FoldedName(name, text);
  if (!wanted) return std::nullopt;
  std::unique_ptr<DIR, TDirCloser> dir(opendir(folder.empty() ? "." : folder.c_str()));
  if (!dir) return std::nullopt;
  std::optional<std::string> best;
  while (const dirent* entry = readdir(dir.get())) {
    const std::string_view entryName = entry->d_name;
    if (entryName == "." || entryName == ".." || entryName == name) continue;
    if (best && entryName >= *best) continue;
    if (FoldedName(entryName, text) == wanted && Fits(Join(folder, entryName), wantFolder))
      best = std::string(entryName);
  }
  return best;
}

// The components of a path after its text alone has been made plain: no "" or ".", and ".." only
// at the start of a relative path.
std::vector<std::string_view> PlainComponents(std::string_view path, bool absolute, bool& hadDots) {
  std::vector<std::string_view> parts;
  hadDots = false;
  for (size_t start = 0; start <= path.size();) {
    const size_t end = std::min(path.find('/', start), path.size());
    const std::string_view part = path.substr(start, end - start);
    start = end + 1;
    if (part.empty()) continue;
    if (part == ".") {
      hadDots = true;
    } else if (part == "..") {
      hadDots = true;
      if (!parts.empty() && parts.back() != "..")
        parts.pop_back();
      else if (!absolute)
        parts.push_back(part);
    } else {
      parts.push_back(part);
    }
  }
  return parts;
}

}  // namespace

std::optional<std::string> ResolveCaseInsensitive(std::string_view path,
                                                  const ITextConversion& text) {
  if (path.empty() || path.find('\0') != std::string_view::npos) return std::nullopt;

  const bool absolute = path.front() == '/';
  const bool wantFolder = path.back() == '/';
  bool hadDots = false;
  const std::vector<std::string_view> parts = PlainComponents(path, absolute, hadDots);

  struct stat info;
  if (!hadDots) {
    const std::string whole(path);
    if (lstat(whole.c_str(), &info) == 0) return whole;
  }

  std::string result = absolute ? "/" : "";
  for (size_t index = 0; index < parts.size(); ++index) {
    const std::string_view name = parts[index];
    const bool folderHere = index + 1 < parts.size() || wantFolder;
    std::string exact = Join(result, name);
    if (name == ".." || Fits(exact, folderHere)) {
      result = std::move(exact);
      continue;
    }
    const std::optional<std::string> variant = FirstCaseVariant(result, name, folderHere, text);
    if (!variant) return std::nullopt;
    result = Join(result, *variant);
  }
  if (result.empty()) result.push_back('.');  // (an assignment trips a false -Wrestrict in GCC 12)
  if (parts.empty() || parts.back() == "..") {
    // Only the root, the current folder or its ancestors are left: they must be there as folders.
    if (stat(result.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return std::nullopt;
  }
  if (wantFolder && result.back() != '/') result += '/';
  return result;
}

}  // namespace shell
