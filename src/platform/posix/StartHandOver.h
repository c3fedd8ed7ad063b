// What the folder's first step (src/start, autorun-start) hands to the shell it becomes, in the
// environment: its start window, which the shell ends once it shows a window of its own, and
// whether the medium's read hints are read already.
#pragma once

#include <string>

namespace shell {

// The write end of a pipe whose read end the first step's start window watches: the window goes
// when the pipe is closed (and so by itself when the shell ends).
constexpr char kStartWindowFdVariable[] = "AUTORUN_START_WINDOW_FD";
// "1" when the first step has read the folder's read hints: the shell need not again.
constexpr char kReadHintsDoneVariable[] = "AUTORUN_READ_HINTS_DONE";
// The folder whose files the pages read in place of the shell's own folder: the author's folder,
// whose files the kit's preview (start-shell) shows through links in a temporary folder.
constexpr char kContentFolderVariable[] = "AUTORUN_CONTENT_FOLDER";

struct TStartHandOver {
  int WindowFd = -1;  // the pipe that keeps the first step's window, or -1
  bool HintsRead = false;
  std::string ContentFolder;  // empty: the shell's own folder
};

// Takes the hand-over out of the environment, so that the programs the shell starts never see
// it, and keeps the window's pipe from the shell's own child processes: a helper that held it
// would keep the window on the screen. A descriptor that is not an open pipe is not taken.
TStartHandOver TakeStartHandOver();

// Ends the first step's window: closes its pipe.
void EndStartWindow(int windowFd);

}  // namespace shell
