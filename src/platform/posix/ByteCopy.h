// The bytes of one open file copied into another, a step at a time: within one file system the
// kernel moves them itself (and shares blocks where the file system can), elsewhere they are read
// and written. Progress is reported after each step, and the copy can be stopped there. No Qt.
#pragma once

#include <cstdint>
#include <functional>

namespace shell {

// done of total bytes are copied; false asks to stop. total is never below done.
using TCopyProgress = std::function<bool(std::uint64_t done, std::uint64_t total)>;

enum class TByteCopyOutcome { Done, Stopped, Failed };

struct TByteCopyResult {
  TByteCopyOutcome outcome = TByteCopyOutcome::Done;
  int error = 0;  // the errno of a failure
};

// The size of a step: a stop request is seen within one.
constexpr std::uint64_t kByteCopyStep = 1u << 20;

// Copies from the current offset of from to the end of the file into to. total is the size
// expected, for the progress reports; a file that turns out shorter or longer is copied as it is.
TByteCopyResult CopyBytes(int from, int to, std::uint64_t total, const TCopyProgress& progress);

}  // namespace shell
