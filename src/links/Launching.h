// Starting the programs that content links name, through the launcher that ships beside the shell.
#pragma once

#include <vector>

#include "platform/Platform.h"
#include "platform/UserDialogs.h"

namespace shell {

// AppDir + "AutoPlay/Programs/TeskLauncher.exe" in the platform's path style.
TString LauncherPath(const IPlatform& platform);

// Checks that the launcher and the target exist (each failure: "Не найден файл %s" with an empty
// caption) and starts the launcher with the target's real path as its one argument.
void RunWithLauncher(IPlatform& platform, IUserDialogs& dialogs, const TString& target);

// Starts the program argv[0] with argv; true when it was executed.
bool RunProcess(IPlatform& platform, const std::vector<TString>& argv, bool show);

}  // namespace shell
