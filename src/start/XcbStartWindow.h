// The start window of the folder's first step: the picture of the shell's own start window, shown
// through the system's libxcb, which is loaded at run time, so that the first step needs nothing
// of the medium but itself and starts where no X server or no libxcb is (it then shows nothing).
#pragma once

namespace shell {

// Shows the picture centred on the screen of the display that DISPLAY names, writes one byte to
// shownFd once the server has mapped it (or as soon as it cannot be shown), and keeps it until
// quitFd reads end of file or a byte, or the display goes. Returns false when nothing was shown.
bool ShowStartWindowUntil(int quitFd, int shownFd);

}  // namespace shell
