/*
 * Reads a file whole in binary mode; a failure to open or a stream error while reading yields
 * nothing.
 */
#include "tools/autorun-check/FileText.h"

#include <fstream>
#include <sstream>

namespace shell::check {

std::optional<std::string> ReadWholeFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  std::ostringstream text;
  text << file.rdbuf();
  if (file.bad()) return std::nullopt;
  return std::move(text).str();
}

}  // namespace shell::check
