// Paths of the checked folder as the check compares and shows them (UTF-8, "/" separators).
#pragma once

#include <string>

namespace shell::check {

// ASCII letters in lower case.
std::string Lower(std::string text);

// A name the shell shows as a page (".html", ".htm" in any case).
bool IsPagePath(const std::string& path);

// "." and ".." taken lexically, doubled separators dropped; a trailing "/" stays.
std::string Lexical(const std::string& path);

// folder ends in "/".
inline bool Below(const std::string& path, const std::string& folder) {
  return path.starts_with(folder);
}

// The path as the report shows it: relative to the folder (appDir, ending in "/") when inside.
std::string RelativeToFolder(const std::string& path, const std::string& appDir);

}  // namespace shell::check
