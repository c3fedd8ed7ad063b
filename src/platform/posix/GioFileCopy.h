// GIO's errors of local files as errno values. No Qt here.
#pragma once

#include <gio/gio.h>

namespace shell {

// The errno behind an error of GIO's local files. GIO gives each errno that it has no code of its
// own for (EFBIG, EIO, ...) as G_IO_ERROR_FAILED, and ends its message with that errno's text, so
// the text finds the errno again. An error without that text gives the first errno of its code,
// EIO when there is none.
int ErrnoOfGioError(const GError& error);

}  // namespace shell
