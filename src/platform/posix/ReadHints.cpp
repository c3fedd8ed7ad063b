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
#include <optional>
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

// Faults of one kind, each told once: the first one's text and how many there were.
class TFaultTally {
 public:
  // kind tells faults apart; count is what the text adds for more than one ("%zu files
  // missing").
  void Add(const std::string& kind, std::string text, const char* count) {
    for (TKind& known : kinds_) {
      if (known.Kind == kind) {
        ++known.Count;
        return;
      }
    }
    kinds_.push_back({kind, std::move(text), count, 1, false});
  }

  size_t Count(const std::string& kind) const {
    for (const TKind& known : kinds_)
      if (known.Kind == kind) return known.Count;
    return 0;
  }

  // Tells the count of a kind another way, and even of one fault ("gave up after %zu ...").
  void Recount(const std::string& kind, const char* count) {
    for (TKind& known : kinds_) {
      if (known.Kind == kind) {
        known.CountFormat = count;
        known.Always = true;
      }
    }
  }

  // The texts, in the order the kinds first came.
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const TKind& known : kinds_) {
      std::string text = known.First;
      if (known.Count > 1 || known.Always) {
        char count[160];
        std::snprintf(count, sizeof count, known.CountFormat, known.Count);
        text += "; ";
        text += count;
      }
      texts.push_back(std::move(text));
    }
    return texts;
  }

 private:
  struct TKind {
    std::string Kind;
    std::string First;
    const char* CountFormat;
    size_t Count;
    bool Always = false;
  };
  std::vector<TKind> kinds_;  // a few: the kinds of fault, not the faults
};

struct TFile {
  std::string Path;
  int Fd = -1;
  std::uint64_t Size = 0;
  bool Failed = false;  // a piece of it could not be read: the rest is passed over
};

struct TPiece {
  TFile* File;
  std::uint64_t Offset;
  std::uint64_t Length;
};

constexpr char kReadFault[] = "read";
constexpr char kShortFault[] = "short";

// Walks ranges piece by piece, past the files that failed: asks the kernel for the next piece,
// or reads it to wait for it.
class TPieceCursor {
 public:
  TPieceCursor(const std::vector<TPiece>& ranges, TFaultTally& faults)
      : ranges_(ranges), faults_(faults) {}

  // False when no piece is left.
  bool Ask() {
    TPiece piece;
    if (!Next(piece)) return false;
    const int error = posix_fadvise(piece.File->Fd, static_cast<off_t>(piece.Offset),
                                    static_cast<off_t>(piece.Length), POSIX_FADV_WILLNEED);
    if (error != 0) {
      faults_.Add("advise " + std::to_string(error), piece.File->Path + ": " + ErrorText(error),
                  "%zu pieces not asked for");
    }
    return true;
  }

  bool Wait(char* buffer, TReadPiece read) {
    TPiece piece;
    if (!Next(piece)) return false;
    ssize_t got;
    do {
      got = read(piece.File->Fd, buffer, piece.Length, static_cast<off_t>(piece.Offset));
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
      piece.File->Failed = true;
      faults_.Add(kReadFault, piece.File->Path + ": " + ErrorText(errno), "%zu read errors");
    } else if (static_cast<std::uint64_t>(got) < piece.Length) {
      // The file is shorter than when it was opened: what the list names of it is gone.
      piece.File->Failed = true;
      faults_.Add(kShortFault, piece.File->Path + ": the file ended before its hinted range",
                  "%zu files shorter than when they were opened");
    }
    return true;
  }

 private:
  bool Next(TPiece& piece) {
    while (range_ < ranges_.size() && ranges_[range_].File->Failed) {
      ++range_;
      done_ = 0;
    }
    if (range_ == ranges_.size()) return false;
    const TPiece& range = ranges_[range_];
    piece = {range.File, range.Offset + done_, std::min(kPieceBytes, range.Length - done_)};
    done_ += piece.Length;
    if (done_ == range.Length) {
      ++range_;
      done_ = 0;
    }
    return true;
  }

  const std::vector<TPiece>& ranges_;
  TFaultTally& faults_;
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

// The list's text, or why it is not read: empty when it is missing, which is no fault.
std::optional<std::string> ReadList(const std::filesystem::path& path, std::string& text) {
  // Never waits in open: a FIFO in the list's place is no list.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return errno == ENOENT ? std::string() : ErrorText(errno);
  struct stat status;
  if (fstat(fd, &status) != 0) {
    const int error = errno;
    close(fd);
    return ErrorText(error);
  }
  if (!S_ISREG(status.st_mode)) {
    close(fd);
    return "not a regular file, so the hints are not read";
  }
  const std::string tooLarge = "larger than " + std::to_string(kMostReadHintsBytes >> 20) +
                               " MiB, which no packed folder's list is, so the hints are not read";
  if (static_cast<std::uint64_t>(status.st_size) > kMostReadHintsBytes) {
    close(fd);
    return tooLarge;
  }
  // Up to one byte past the bound: a file that grows while it is read is refused as well.
  text.resize(kMostReadHintsBytes + 1);
  size_t have = 0;
  while (have < text.size()) {
    const ssize_t got = read(fd, text.data() + have, text.size() - have);
    if (got == 0) break;
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      const int error = errno;
      close(fd);
      text.clear();
      return ErrorText(error);
    }
    have += static_cast<size_t>(got);
  }
  close(fd);
  if (have > kMostReadHintsBytes) {
    text.clear();
    return tooLarge;
  }
  text.resize(have);
  text.shrink_to_fit();
  return std::nullopt;
}

void ReadAndApply(const std::filesystem::path& list, const std::filesystem::path& top) {
  std::vector<std::string> errors;
  {
    std::string text;
    if (const std::optional<std::string> why = ReadList(list, text)) {
      if (!why->empty()) std::fprintf(stderr, "%s: %s\n", list.c_str(), why->c_str());
      return;
    }
    TReadHintList hints = ParseReadHints(text);
    text = std::string();
    if (!hints.Errors.empty()) {
      std::string error = std::move(hints.Errors.front());
      if (hints.Errors.size() > 1)
        error += "; " + std::to_string(hints.Errors.size()) + " lines not taken";
      errors.push_back(std::move(error));
    }
    hints.Errors = {};
    if (hints.Cut) {
      errors.push_back("more than " + std::to_string(kMostReadHintsLines) +
                       " lines: the lines after them are not read");
    }
    for (std::string& error : ApplyReadHints(top, hints.Hints)) errors.push_back(std::move(error));
  }
  for (const std::string& error : errors) {
    std::fprintf(stderr, "%s: %s\n", list.c_str(), error.c_str());
  }
}

}  // namespace

TReadHintList ParseReadHints(std::string_view text) {
  TReadHintList list;
  size_t number = 0;
  while (!text.empty()) {
    if (number == kMostReadHintsLines) {
      list.Cut = true;
      break;
    }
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
                                        const std::vector<TReadHint>& hints, TReadPiece read) {
  TFaultTally faults;
  // Each file is opened once, however often the list names it, and each range is cut to the
  // file's size: a range past the end reads nothing.
  std::map<std::string_view, TFile> files;
  std::vector<TPiece> ranges;
  for (const TReadHint& hint : hints) {
    auto found = files.find(hint.Path);
    if (found == files.end()) {
      found = files.emplace(hint.Path, TFile{hint.Path}).first;
      TFile& file = found->second;
      // Regular files only, and opening one never waits (a FIFO would, for a writer); a
      // symbolic link in the folder may stand for a file and is followed.
      file.Fd = open((top / hint.Path).c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
      struct stat status;
      if (file.Fd < 0 || fstat(file.Fd, &status) != 0) {
        const int error = errno;
        if (error == ENOENT) {
          faults.Add("missing", hint.Path + ": " + ErrorText(error), "%zu files missing");
        } else {
          faults.Add("open " + std::to_string(error), hint.Path + ": " + ErrorText(error),
                     "%zu files not opened");
        }
      } else if (!S_ISREG(status.st_mode)) {
        faults.Add("type", hint.Path + ": not a regular file, so it is not read",
                   "%zu files not regular");
      } else {
        file.Size = static_cast<std::uint64_t>(status.st_size);
        // Reads wait for the medium as they should: the flag was for open only.
        fcntl(file.Fd, F_SETFL, fcntl(file.Fd, F_GETFL) & ~O_NONBLOCK);
      }
      // Nothing to read of it: not opened, not a regular file, or empty.
      if (file.Size == 0 && file.Fd >= 0) {
        close(file.Fd);
        file.Fd = -1;
      }
    }
    TFile& file = found->second;
    if (file.Fd < 0 || hint.Offset >= file.Size || hint.Length == 0) continue;
    ranges.push_back({&file, hint.Offset, std::min(hint.Length, file.Size - hint.Offset)});
  }

  // The ranges in the list's order, which is the medium's, in pieces: the kernel is asked a few
  // pieces ahead, and each piece is waited for by reading it, so the list is one sweep that ends
  // when its data is in the page cache.
  TPieceCursor asking(ranges, faults), waiting(ranges, faults);
  const auto buffer = std::make_unique<char[]>(kPieceBytes);
  for (size_t ahead = 0; ahead < kPiecesAhead && asking.Ask(); ++ahead) {
  }
  while (waiting.Wait(buffer.get(), read)) {
    if (faults.Count(kReadFault) == kMostReadHintFailures) {
      faults.Recount(kReadFault, "gave up after %zu read errors");
      break;
    }
    asking.Ask();
  }
  for (const auto& [path, file] : files) {
    if (file.Fd >= 0) close(file.Fd);
  }
  return faults.Texts();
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
