#include "platform/posix/ReadHints.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <exception>
#include <limits>
#include <thread>

#include "sysutils/SysUtils.h"

namespace shell {
namespace {

constexpr std::uint64_t kLargestOffset = std::numeric_limits<std::int64_t>::max();

// The next space-separated field of line, which it leaves after the field and its space.
std::string_view TakeField(std::string_view& line) {
  const size_t space = line.find(' ');
  const std::string_view field = line.substr(0, space);
  line = space == std::string_view::npos ? std::string_view{} : line.substr(space + 1);
  return field;
}

bool ParseNumber(std::string_view field, std::uint64_t& value) {
  if (field.empty()) return false;
  const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
  return error == std::errc{} && end == field.data() + field.size();
}

// A path below the folder's top: relative, no empty name, no "." or "..", and no NUL, at which
// the kernel would end the name ("..\0x" would open the folder above).
bool StaysInFolder(std::string_view path) {
  if (path.empty() || path.front() == '/' || path.find('\0') != std::string_view::npos)
    return false;
  for (size_t start = 0; start <= path.size();) {
    const size_t slash = std::min(path.find('/', start), path.size());
    const std::string_view name = path.substr(start, slash - start);
    if (name.empty() || name == "." || name == "..") return false;
    start = slash + 1;
  }
  return true;
}

// A path as an error shows it: a NUL would end the text on the standard error.
std::string Shown(std::string_view path) {
  std::string shown;
  for (const char c : path) {
    if (c == '\0') {
      shown += "\\0";
    } else {
      shown += c;
    }
  }
  return shown;
}

std::string ErrorText(int error) {
  return Utf16ToUtf8(SysErrorMessage(error));
}

std::string LineError(size_t number, const std::string& why) {
  return "line " + std::to_string(number) + ": " + why;
}

// The list's text; false with errno set when it cannot be read.
bool ReadWholeFile(const std::filesystem::path& path, std::string& text) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return false;
  char buffer[16384];
  ssize_t got;
  while ((got = read(fd, buffer, sizeof buffer)) != 0) {
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      const int error = errno;
      close(fd);
      errno = error;
      return false;
    }
    text.append(buffer, static_cast<size_t>(got));
  }
  close(fd);
  return true;
}

void ReadAndApply(const std::filesystem::path& list, const std::filesystem::path& top) {
  std::string text;
  if (!ReadWholeFile(list, text)) {
    if (errno != ENOENT) std::fprintf(stderr, "%s: %s\n", list.c_str(), ErrorText(errno).c_str());
    return;
  }
  TReadHintList hints = ParseReadHints(text);
  for (std::string& error : ApplyReadHints(top, hints.Hints)) {
    hints.Errors.push_back(std::move(error));
  }
  for (const std::string& error : hints.Errors) {
    std::fprintf(stderr, "%s: %s\n", list.c_str(), error.c_str());
  }
}

}  // namespace

TReadHintList ParseReadHints(std::string_view text) {
  TReadHintList list;
  size_t number = 0;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    ++number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;

    TReadHint hint;
    if (!ParseNumber(TakeField(line), hint.Offset) || !ParseNumber(TakeField(line), hint.Length)) {
      list.Errors.push_back(LineError(number, "expected \"<offset> <length> <path>\""));
      continue;
    }
    if (hint.Offset > kLargestOffset || hint.Length > kLargestOffset - hint.Offset) {
      list.Errors.push_back(LineError(number, "the range ends past the largest file offset"));
      continue;
    }
    if (!StaysInFolder(line)) {
      list.Errors.push_back(
          LineError(number, "the path \"" + Shown(line) + "\" is not a path in the folder"));
      continue;
    }
    hint.Path = line;
    list.Hints.push_back(std::move(hint));
  }
  return list;
}

std::vector<std::string> ApplyReadHints(const std::filesystem::path& top,
                                        const std::vector<TReadHint>& hints) {
  std::vector<std::string> errors;
  // The list holds a file's ranges one after another: open each file once for them.
  int fd = -1;
  const std::string* openPath = nullptr;
  for (const TReadHint& hint : hints) {
    if (openPath == nullptr || *openPath != hint.Path) {
      if (fd >= 0) close(fd);
      openPath = &hint.Path;
      fd = open((top / hint.Path).c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
      if (fd < 0) errors.push_back(hint.Path + ": " + ErrorText(errno));
    }
    if (fd < 0 || hint.Length == 0) continue;
    const int error = posix_fadvise(fd, static_cast<off_t>(hint.Offset),
                                    static_cast<off_t>(hint.Length), POSIX_FADV_WILLNEED);
    if (error != 0) errors.push_back(hint.Path + ": " + ErrorText(error));
  }
  if (fd >= 0) close(fd);
  return errors;
}

void StartReadHints(const std::filesystem::path& list, const std::filesystem::path& top) {
  // The hints only make the start quicker: whatever goes wrong with them, the start goes on.
  try {
    std::thread([list, top] {
      try {
        ReadAndApply(list, top);
      } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", list.c_str(), error.what());
      }
    }).detach();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s: %s\n", list.c_str(), error.what());
  }
}

}  // namespace shell
