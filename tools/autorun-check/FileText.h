// A file's bytes, read whole.
#pragma once

#include <optional>
#include <string>

namespace shell::check {

// Nothing when the file cannot be read.
std::optional<std::string> ReadWholeFile(const std::string& path);

}  // namespace shell::check
