// The first step of a start from the folder: it shows at once that the disc is starting, reads
// what the shell's start will need from the medium in one sweep, and then becomes the shell (the
// same process, so whoever started it sees the shell's own exit code). It is small and loads
// nothing from the medium but itself: from a CD the shell's libraries take many seconds to come
// in, and the loader's and the engine's page faults in between would seek back and forth.
//   autorun-start.exe SHELL [ARGUMENTS...]
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/posix/ReadHints.h"
#include "platform/posix/StandardDescriptors.h"
#include "platform/posix/StartHandOver.h"
#include "platform/posix/UserEnvironment.h"
#include "start/XcbStartWindow.h"

namespace {

// How long the sweep waits for the window to be on the screen: long enough for any display that
// answers, short enough that one that never does holds nothing up.
constexpr int kShownWaitMilliseconds = 1000;

// Starts the window in a process of its own, detached (so that the shell never has to reap it),
// and waits until it is on the screen. Returns the write end of the pipe that ends it, or -1.
int StartWindowProcess() {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') return -1;
  int quit[2];
  int shown[2];
  if (pipe(quit) != 0) return -1;
  if (pipe2(shown, O_CLOEXEC) != 0) {
    close(quit[0]);
    close(quit[1]);
    return -1;
  }
  const pid_t child = fork();
  if (child == 0) {
    if (fork() != 0) _exit(0);
    close(quit[1]);
    close(shown[0]);
    if (chdir("/") != 0) {
      // Only so as not to keep the medium busy; the window works from anywhere.
    }
    shell::ShowStartWindowUntil(quit[0], shown[1]);
    _exit(0);
  }
  close(quit[0]);
  close(shown[1]);
  if (child < 0) {
    close(quit[1]);
    close(shown[0]);
    return -1;
  }
  while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
  }
  pollfd answer = {shown[0], POLLIN, 0};
  while (poll(&answer, 1, kShownWaitMilliseconds) < 0 && errno == EINTR) {
  }
  close(shown[0]);
  return quit[1];
}

}  // namespace

int main(int argc, char** argv) {
  shell::OpenClosedStandardDescriptors();
  // The shell's loader must find the folder's libraries, whatever the user's LD_LIBRARY_PATH.
  shell::SetAsideLibraryVariables();
  if (argc < 2) {
    std::fprintf(stderr, "usage: autorun-start SHELL [ARGUMENTS...]\n");
    return 2;
  }
  const std::filesystem::path shell = argv[1];
  const std::filesystem::path top = shell.parent_path().empty() ? "." : shell.parent_path();

  const int windowFd = StartWindowProcess();
  if (windowFd >= 0) setenv(shell::kStartWindowFdVariable, std::to_string(windowFd).c_str(), 1);
  shell::StartReadHints(top / shell::kReadHintsList, top).wait();
  setenv(shell::kReadHintsDoneVariable, "1", 1);

  execv(shell.c_str(), argv + 1);
  std::fprintf(stderr, "autorun-start: %s: %s\n", argv[1], std::strerror(errno));
  return 127;
}
