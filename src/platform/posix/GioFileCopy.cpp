/*
 * Turns a GIO error back into the errno behind it by trying each errno whose GIO code matches the
 * error's code, preferring the one whose text ends the message.
 */
#include "platform/posix/GioFileCopy.h"

#include <cerrno>
#include <string_view>

namespace shell {
namespace {

// Above every errno value that Linux defines.
constexpr int kErrnoLimit = 134;

}  // namespace

int ErrnoOfGioError(const GError& error) {
  if (error.domain != G_IO_ERROR) return EIO;
  const std::string_view message = error.message;
  int first = 0;
  for (int e = 1; e < kErrnoLimit; ++e) {
    if (g_io_error_from_errno(e) != error.code) continue;
    if (message.ends_with(g_strerror(e))) return e;
    if (first == 0) first = e;
  }
  return first != 0 ? first : EIO;
}

}  // namespace shell
