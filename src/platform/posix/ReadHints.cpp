#include "platform/posix/ReadHints.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <exception>
#include <future>
#include <limits>
#include <map>
#include <memory>
#include <thread>

#include "sysutils/SysUtils.h"

namespace shell {
namespace {

constexpr std::uint64_t kLargestOffset = std::numeric_limits<std::int64_t>::max();
// POSIX_FADV_WILLNEED reads at most max(read_ahead_kb, max_sectors_kb) of a call and drops the
// rest; 128 KiB is the least of that on a block device, so longer ranges are asked in pieces.
constexpr std::uint64_t kPieceBytes = std::uint64_t{128} * 1024;
// How far the asked pieces run ahead of the one waited for: enough to keep the medium busy, and
// little enough that a page fault of the starting shell queues behind a fraction of a second of
// a CD, not behind the whole list.
constexpr size_t kPiecesAhead = 8;

std::string ErrorText(int error);

struct TPiece {
  int Fd;
  const std::string* Path;
  std::uint64_t Offset;
  std::uint64_t Length;
};

// Walks ranges piece by piece: asks the kernel for the next piece, or reads it to wait for it.
class TPieceCursor {
 public:
  explicit TPieceCursor(const std::vector<TPiece>& ranges) : ranges_(ranges) {}

  // False when no piece is left.
  bool Ask(std::vector<std::string>& errors) {
    TPiece piece;
    if (!Next(piece)) return false;
    const int error = posix_fadvise(piece.Fd, static_cast<off_t>(piece.Offset),
                                    static_cast<off_t>(piece.Length), POSIX_FADV_WILLNEED);
    if (error != 0) errors.push_back(*piece.Path + ": " + ErrorText(error));
    return true;
  }

  bool Wait(char* buffer, std::vector<std::string>& errors) {
    TPiece piece;
    if (!Next(piece)) return false;
    ssize_t got;
    do {
      got = pread(piece.Fd, buffer, piece.Length, static_cast<off_t>(piece.Offset));
    } while (got < 0 && errno == EINTR);
    if (got < 0) errors.push_back(*piece.Path + ": " + ErrorText(errno));
    return true;
  }

 private:
  bool Next(TPiece& piece) {
    if (range_ == ranges_.size()) return false;
    const TPiece& range = ranges_[range_];
    piece = {range.Fd, range.Path, range.Offset + done_,
             std::min(kPieceBytes, range.Length - done_)};
    done_ += piece.Length;
    if (done_ == range.Length) {
      ++range_;
      done_ = 0;
    }
    return true;
  }

  const std::vector<TPiece>& ranges_;
  size_t range_ = 0;
  std::uint64_t done_ = 0;
};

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
  // Each file is opened once, however often the list names it, and each range is cut to the
  // file's size: a range past the end reads nothing.
  struct TFile {
    int Fd;
    std::uint64_t Size;
  };
  std::map<std::string, TFile> files;
  std::vector<TPiece> ranges;
  for (const TReadHint& hint : hints) {
    auto found = files.find(hint.Path);
    if (found == files.end()) {
      TFile file{open((top / hint.Path).c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY), 0};
      struct stat status;
      if (file.Fd < 0 || fstat(file.Fd, &status) != 0) {
        errors.push_back(hint.Path + ": " + ErrorText(errno));
        if (file.Fd >= 0) close(file.Fd);
        file.Fd = -1;
      } else {
        file.Size = static_cast<std::uint64_t>(status.st_size);
      }
      found = files.emplace(hint.Path, file).first;
    }
    const TFile& file = found->second;
    if (file.Fd < 0 || hint.Offset >= file.Size || hint.Length == 0) continue;
    ranges.push_back(
        {file.Fd, &found->first, hint.Offset, std::min(hint.Length, file.Size - hint.Offset)});
  }

  // The ranges in the list's order, which is the medium's, in pieces: the kernel is asked a few
  // pieces ahead, and each piece is waited for by reading it, so the list is one sweep that ends
  // when its data is in the page cache.
  TPieceCursor asking(ranges), waiting(ranges);
  const auto buffer = std::make_unique<char[]>(kPieceBytes);
  for (size_t ahead = 0; ahead < kPiecesAhead && asking.Ask(errors); ++ahead) {
  }
  while (waiting.Wait(buffer.get(), errors)) asking.Ask(errors);
  for (const auto& [path, file] : files) {
    if (file.Fd >= 0) close(file.Fd);
  }
  return errors;
}

std::shared_future<void> StartReadHints(const std::filesystem::path& list,
                                        const std::filesystem::path& top) {
  std::promise<void> done;
  std::shared_future<void> finished = done.get_future().share();
  // The hints only make the start quicker: whatever goes wrong with them, the start goes on. A
  // thread that cannot be made drops the promise, which makes the future ready as well.
  try {
    std::thread([list, top, done = std::move(done)]() mutable {
      try {
        ReadAndApply(list, top);
      } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", list.c_str(), error.what());
      }
      done.set_value();
    }).detach();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s: %s\n", list.c_str(), error.what());
  }
  return finished;
}

}  // namespace shell
