/*
 * Takes what a launcher handed over in environment variables and removes each one, so programs
 * started later do not inherit them. These are a start-window pipe descriptor, whether the read
 * hints were already applied, and the content folder.
 */
#include "platform/posix/StartHandOver.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <string>

namespace shell {
namespace {

// The variable's value, taken out of the environment.
std::string TakeVariable(const char* name) {
  const char* value = std::getenv(name);
  std::string taken = value != nullptr ? value : "";
  unsetenv(name);
  return taken;
}

int TakePipe(const std::string& text) {
  int fd = -1;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, fd);
  struct stat status;
  // Accepts only a whole decimal number that names an open FIFO. "3x", a negative number or a
  // regular file's descriptor gives -1.
  if (text.empty() || error != std::errc{} || stop != end || fd < 0 || fstat(fd, &status) != 0 ||
      !S_ISFIFO(status.st_mode)) {
    return -1;
  }
  const int flags = fcntl(fd, F_GETFD);
  // Close-on-exec keeps started programs from inheriting the pipe.
  if (flags < 0 || fcntl(fd, F_SETFD, flags | FD_CLOEXEC) != 0) return -1;
  return fd;
}

}  // namespace

TStartHandOver TakeStartHandOver() {
  TStartHandOver handOver;
  handOver.WindowFd = TakePipe(TakeVariable(kStartWindowFdVariable));
  // Only the exact text "1" counts; an unset variable gives "" and so false.
  handOver.HintsRead = TakeVariable(kReadHintsDoneVariable) == "1";
  handOver.ContentFolder = TakeVariable(kContentFolderVariable);
  return handOver;
}

void EndStartWindow(int windowFd) {
  if (windowFd >= 0) close(windowFd);
}

}  // namespace shell
