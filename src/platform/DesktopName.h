// The one name the desktop knows the shell by, whichever file started it (the portable folder's
// shell is autorun.linux.exe, its first step autorun-start.exe): the class and instance of every
// window of the shell and of its first step (WM_CLASS), the menu entry's StartupWMClass and file
// name, and the application id on Wayland. A task bar so groups them as one program.
#pragma once

namespace shell {

inline constexpr char kDesktopName[] = "autorun";

}  // namespace shell
