#include "platform/posix/ProcessStart.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/posix/UserEnvironment.h"

namespace shell {

namespace {

// Only async-signal-safe calls from here on: the shell may have other threads when it forks.
[[noreturn]] void ReportAndExit(int fd, int error) {
  ssize_t ignored = write(fd, &error, sizeof error);
  (void)ignored;
  _exit(127);
}

void ResetSignals() {
  struct sigaction standard = {};
  standard.sa_handler = SIG_DFL;
  for (int signal = 1; signal < NSIG; ++signal) sigaction(signal, &standard, nullptr);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
}

void MarkDescriptorsCloseOnExec(int descriptorLimit) {
  if (close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) == 0) return;
  for (int fd = 3; fd < descriptorLimit; ++fd) fcntl(fd, F_SETFD, FD_CLOEXEC);
}

[[noreturn]] void RunGrandchild(char* const* args, char* const* environment, int reportFd,
                                int descriptorLimit) {
  setsid();
  ResetSignals();
  MarkDescriptorsCloseOnExec(descriptorLimit);
  execve(args[0], args, environment);
  ReportAndExit(reportFd, errno);
}

}  // namespace

int StartDetached(const std::vector<std::string>& argv) {
  if (argv.empty() || argv[0].empty()) return ENOENT;
  std::vector<char*> args;
  for (const std::string& arg : argv) {
    if (arg.find('\0') != std::string::npos) return EINVAL;
    args.push_back(const_cast<char*>(arg.c_str()));
  }
  args.push_back(nullptr);
  // The user's environment as the shell was started with it, where the shell took it; built
  // before the fork, as nothing after it may allocate.
  std::vector<char*> userEnvironment;
  if (const std::vector<std::string>* user = TakenUserEnvironment()) {
    for (const std::string& entry : *user)
      userEnvironment.push_back(const_cast<char*>(entry.c_str()));
    userEnvironment.push_back(nullptr);
  }
  char* const* environment = userEnvironment.empty() ? environ : userEnvironment.data();

  struct rlimit limit = {};
  const int descriptorLimit = getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < 65536
                                  ? static_cast<int>(limit.rlim_cur)
                                  : 65536;

  // The grandchild writes its errno here when exec fails; a successful exec closes the pipe.
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return errno;
  const pid_t middle = fork();
  if (middle < 0) {
    const int error = errno;
    close(report[0]);
    close(report[1]);
    return error;
  }
  if (middle == 0) {
    close(report[0]);
    const pid_t child = fork();
    if (child < 0) ReportAndExit(report[1], errno);
    if (child == 0) RunGrandchild(args.data(), environment, report[1], descriptorLimit);
    _exit(0);
  }
  close(report[1]);
  while (waitpid(middle, nullptr, 0) < 0 && errno == EINTR) {
  }

  int error = 0;
  ssize_t got;
  while ((got = read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
  }
  close(report[0]);
  if (got == 0) return 0;
  return got == static_cast<ssize_t>(sizeof error) && error != 0 ? error : EIO;
}

}  // namespace shell
