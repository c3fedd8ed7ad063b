// A file copied by GIO to a new file: a clone where the file system can share blocks, else the
// kernel moves the data a step at a time. The new file takes the default permission bits of the
// umask, never the source's (the copier sets those once the bytes are in), and the source's
// modification time. Progress is reported after each step, and the copy can be stopped there.
// No Qt here.
#pragma once

#include <gio/gio.h>

#include <cstdint>
#include <filesystem>
#include <functional>

namespace shell {

// done of total bytes are copied; false asks to stop. total is never below done.
using TCopyProgress = std::function<bool(std::uint64_t done, std::uint64_t total)>;

enum class TByteCopyOutcome { Done, Stopped, Failed };

struct TByteCopyResult {
  TByteCopyOutcome outcome = TByteCopyOutcome::Done;
  int error = 0;  // the errno of a failure
};

// Copies source to target, which the copy creates: an existing target is left alone and gives the
// error EEXIST. A copy that fails or is stopped after it created target leaves it there,
// unfinished. After progress has asked to stop it is not called again, and the result is Stopped.
TByteCopyResult CopyBytesWithGio(const std::filesystem::path& source,
                                 const std::filesystem::path& target,
                                 const TCopyProgress& progress);

// The errno behind an error of GIO's local files. GIO gives each errno that it has no code of its
// own for (EFBIG, EIO, ...) as G_IO_ERROR_FAILED, and ends its message with that errno's text, so
// the text finds the errno again. An error without that text gives the first errno of its code,
// EIO when there is none.
int ErrnoOfGioError(const GError& error);

}  // namespace shell
