// Starting the programs that content links name, through the launcher that ships beside the shell.
#pragma once

#include <vector>

#include "platform/Platform.h"
#include "platform/UserDialogs.h"

namespace shell {

// AppDir + "AutoPlay\Programs\TeskLauncher.exe", with "/" in the POSIX style.
TString LauncherPath(const IPlatform& platform);

// Checks that a file (not a folder) exists at the launcher's path and at the target; each failure
// shows "Не найден файл %s" with the path as tested and an empty caption, and stops. Otherwise
// starts the launcher with the target's real path as its one argument; a failed start shows
// nothing.
void RunWithLauncher(IPlatform& platform, IUserDialogs& dialogs, const TString& target);

// Starts the program argv[0] with argv, detached; true when it was executed.
bool RunProcess(IPlatform& platform, const std::vector<TString>& argv, bool show);

}  // namespace shell
