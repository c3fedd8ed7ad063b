// The process's file mode creation mask, read without changing it.
#pragma once

#include <sys/types.h>

namespace shell {

// The umask as the kernel reports it in /proc/self/status. umask() can only be read by setting it,
// which would hand other threads' new files a wrong mask for a moment; only where /proc does not
// tell (no /proc, a kernel before 4.7) is it read that way.
mode_t ProcessUmask();

}  // namespace shell
