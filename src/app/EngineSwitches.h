// Chromium's switches reach Qt WebEngine from the environment as well as from the command line:
// QTWEBENGINE_CHROMIUM_FLAGS takes the place of the command line, and QTWEBENGINE_REMOTE_DEBUGGING
// opens the remote-debugging port that any local process could drive the page through. The shell
// honours no command line, so a shortcut's environment must not pass switches either: these are
// cleared before the engine starts (its helper processes inherit the cleared environment).
// QTWEBENGINE_DISABLE_SANDBOX stays: it carries no switch of the caller's choosing, and Chromium
// refuses to run as root without it; the shell itself never sets it.
#pragma once

#include <array>

namespace shell {

inline constexpr std::array<const char*, 2> kEngineSwitchVariables{
    "QTWEBENGINE_CHROMIUM_FLAGS",
    "QTWEBENGINE_REMOTE_DEBUGGING",
};

// Removes every variable of kEngineSwitchVariables from the process's environment.
void ClearEngineSwitchVariables();

}  // namespace shell
