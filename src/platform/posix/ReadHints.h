// Read hints for a start from a slow medium. When the folder is packed, the pages of its files that
// a start reads are recorded in a list beside the run time; the shell gives that list to the kernel
// first, so the medium is read in a few long sweeps in file order instead of one seek for every
// page that the loader and the engine touch.
//
// The list is text, one range a line: "<offset> <length> <path>", the offset and length in bytes
// and the path relative to the folder's top, with '/' between its names. Blank lines and lines
// that begin with '#' are skipped.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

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
};

// The hints of a list's text. A path that is absolute or climbs out of the folder, a malformed
// number or a range past 2^63 is an error of its line; the other lines still count.
TReadHintList ParseReadHints(std::string_view text);

// Asks the kernel to read the hinted ranges of the files below top into the page cache, and
// returns at once: the reading goes on without the caller. Gives the texts of what could not be
// asked (a file that is missing, for one).
std::vector<std::string> ApplyReadHints(const std::filesystem::path& top,
                                        const std::vector<TReadHint>& hints);

// Reads the list and applies it on a thread of its own, so that the caller goes on with its start
// while the kernel queues the reads. A missing list is no error (not every folder is packed with
// one); anything else wrong is written to the standard error, prefixed with the list's path.
void StartReadHints(const std::filesystem::path& list, const std::filesystem::path& top);

}  // namespace shell
