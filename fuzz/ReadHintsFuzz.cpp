// The read-hints list parser over any bytes: each hint it takes names a path inside the folder
// (relative, no empty name, no "." or "..", and no NUL, which would cut the name the kernel sees),
// its range ends below 2^63, every line gives at most one hint or one error, and the hints written
// out again as a list parse to the same hints with no error.
#include <string>
#include <string_view>

#include "FuzzInput.h"
#include "platform/posix/ReadHints.h"

namespace shell::fuzz {
namespace {

constexpr std::uint64_t kLargestOffset = 0x7FFFFFFFFFFFFFFFull;

TString Shown(std::string_view text) {
  TString shown;
  for (unsigned char c : text) shown.push_back(c);
  return shown;
}

void CheckPath(const std::string& path) {
  Check(!path.empty() && path.front() != '/', "a hint's path is empty or absolute", Shown(path));
  Check(path.find('\0') == std::string::npos, "a hint's path holds a NUL", Shown(path));
  size_t start = 0;
  while (start <= path.size()) {
    const size_t end = std::min(path.find('/', start), path.size());
    const std::string_view name = std::string_view(path).substr(start, end - start);
    Check(!name.empty() && name != "." && name != "..", "a hint's path leaves the folder",
          Shown(path));
    start = end + 1;
  }
}

size_t LineCount(std::string_view text) {
  size_t lines = 0;
  for (size_t at = 0; at < text.size(); ++lines) {
    const size_t end = text.find('\n', at);
    at = end == std::string_view::npos ? text.size() : end + 1;
  }
  return lines;
}

}  // namespace
}  // namespace shell::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace shell::fuzz;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const shell::TReadHintList list = shell::ParseReadHints(text);
  Check(list.Hints.size() + list.Errors.size() <= LineCount(text),
        "more hints and errors than lines");
  std::string written;
  for (const shell::TReadHint& hint : list.Hints) {
    CheckPath(hint.Path);
    Check(hint.Offset <= kLargestOffset && hint.Length <= kLargestOffset - hint.Offset,
          "a hint's range ends past the largest offset", Shown(hint.Path));
    written += std::to_string(hint.Offset) + " " + std::to_string(hint.Length) + " " + hint.Path;
    written += "\r\n";  // a CR is taken off a line's end, once: the path keeps one of its own
  }
  for (const std::string& error : list.Errors)
    Check(error.rfind("line ", 0) == 0, "an error names no line", Shown(error));
  const shell::TReadHintList again = shell::ParseReadHints(written);
  Check(again.Errors.empty(), "a hint written out again is an error", Shown(written));
  Check(again.Hints == list.Hints, "the hints written out parse to other hints", Shown(written));
  return 0;
}
