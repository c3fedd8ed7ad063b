// The copy (or move) of files through the system's shell file operation, with the system's own
// progress window, confirmations and error messages.
#pragma once

#include <vector>

#include "platform/Platform.h"
#include "sysutils/SysUtils.h"

namespace shell {

// Hands sources and destination to the platform's file operation and gives its result code (0 on
// success). The destination is passed closed by two NULs, as the operation requires of its lists.
int ShellCopyFiles(IPlatform& platform, TWindowHandle owner, const std::vector<TString>& sources,
                   const TString& destination, bool move, bool renameOnCollision);

}  // namespace shell
