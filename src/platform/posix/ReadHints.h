// Read hints for a start from a slow medium. When the folder is packed, the pages of its files that
// a start reads are recorded in a list beside the run time, in the order they lie on the medium;
// the shell reads that list in one sweep before it loads the engine, instead of one seek for
// every page that the loader and the engine touch.
//
// The list is text, one range a line: "<offset> <length> <path>", the offset and length in bytes
// and the path relative to the folder's top, with '/' between its names. Blank lines and lines
// that begin with '#' are skipped.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <future>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

// Where a packed folder keeps its list, from the folder's top.
constexpr char kReadHintsList[] = "AutoPlay/Runtime/read-hints.txt";

// The most a list may hold. A packed folder's list has some hundreds of lines (a start reads a
// few hundred files, some in a few ranges) and some tens of KiB; a list far beyond that is not
// one the packer wrote, and reading or sweeping it would cost the start more than it saves.
constexpr std::size_t kMostReadHintsBytes = std::size_t{4} << 20;
constexpr std::size_t kMostReadHintsLines = 65536;

// After this many files whose reading failed the sweep gives up: the medium is likely gone, and
// each further failure may take the drive's retries.
constexpr std::size_t kMostReadHintFailures = 8;

struct TReadHint {
  std::string Path;  // relative to the folder's top
  std::uint64_t Offset = 0;
  std::uint64_t Length = 0;
  bool operator==(const TReadHint&) const = default;
};

struct TReadHintList {
  std::vector<TReadHint> Hints;
  // One text for each line that was not taken: "line N: why".
  std::vector<std::string> Errors;
  // The text had more than kMostReadHintsLines lines: the ones after them were not read.
  bool Cut = false;
};

// The hints of a list's text. A path that is absolute or climbs out of the folder, a malformed
// number or a range past 2^63 is an error of its line; the other lines still count.
TReadHintList ParseReadHints(std::string_view text);

// How the sweep reads a piece: pread, unless a test stands in for the medium.
using TReadPiece = ssize_t (*)(int fd, void* buffer, std::size_t length, off_t offset);

// Reads the hinted ranges of the files below top into the page cache in one sweep in the list's
// order (the packer writes the list in the medium's order), a few pieces asked ahead of the one
// waited for, and returns when they are there. Only regular files are read, and opening one
// never waits (a FIFO in their place is passed over). A file that fails to read is not read
// further, and after kMostReadHintFailures of them the sweep ends. Gives a text for each kind of
// fault, naming the first file it struck and how often it struck: "a.so: No such file or
// directory; 3 files missing".
std::vector<std::string> ApplyReadHints(const std::filesystem::path& top,
                                        const std::vector<TReadHint>& hints,
                                        TReadPiece read = &pread);

// Reads the list and applies it on a thread of its own, so that the caller goes on with its start
// while the medium is read; the future is ready when the sweep has ended, however it ended. A
// missing list is no error (not every folder is packed with one); a list that is not a regular
// file or is larger than kMostReadHintsBytes is not read. What is wrong is written to the
// standard error, prefixed with the list's path, a line for each kind of fault.
std::shared_future<void> StartReadHints(const std::filesystem::path& list,
                                        const std::filesystem::path& top);

}  // namespace shell
