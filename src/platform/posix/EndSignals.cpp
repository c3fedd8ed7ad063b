#include "platform/posix/EndSignals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include "sysutils/Assert.h"

namespace shell {

namespace {

int signalPipe[2] = {-1, -1};
bool instanceAlive = false;  // one object per process: the pipe and the handlers are the process's

// Ctrl+C in the terminal that started the shell ends it as the session's end does.
constexpr int kEndSignals[] = {SIGTERM, SIGHUP, SIGINT};

void OnEndSignal(int) {
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = write(signalPipe[1], &byte, 1);
}

}  // namespace

TEndSignals::TEndSignals() {
  SHELL_ASSERT(!instanceAlive, "one TEndSignals per process");
  instanceAlive = true;
  if (pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    signalPipe[0] = signalPipe[1] = -1;
    return;
  }
  struct sigaction action {};
  action.sa_handler = OnEndSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int number : kEndSignals) sigaction(number, &action, nullptr);
}

TEndSignals::~TEndSignals() {
  instanceAlive = false;
  for (int number : kEndSignals) signal(number, SIG_DFL);
  for (int& end : signalPipe) {
    if (end >= 0) close(end);
    end = -1;
  }
}

int TEndSignals::Descriptor() const {
  return signalPipe[0];
}

void TEndSignals::Take() {
  char bytes[64];
  while (read(signalPipe[0], bytes, sizeof bytes) > 0) {
  }
}

}  // namespace shell
