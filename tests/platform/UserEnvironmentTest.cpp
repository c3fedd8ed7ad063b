// The user's LD_LIBRARY_PATH and LD_PRELOAD set aside for the folder's own processes and given back
// to the programs the shell starts, and the standard descriptors opened on /dev/null where they are
// closed. A process of its own: TakeUserEnvironment sets what every later start gets.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/TempFolder.h"
#include "platform/posix/ProcessStart.h"
#include "platform/posix/StandardDescriptors.h"
#include "platform/posix/UserEnvironment.h"

namespace shell {
namespace {

using testing::TTempFolder;
using testing::WaitForFile;

std::vector<std::string> Sorted(std::vector<std::string> entries) {
  std::ranges::sort(entries);
  return entries;
}

std::vector<std::string> UserOf(std::vector<const char*> entries) {
  entries.push_back(nullptr);
  return Sorted(UserEnvironmentOf(entries.data()));
}

TEST(UserEnvironmentOfTest, GivesBackWhatWasSetAsideAndDropsThePrivateNames) {
  struct TCase {
    const char* name;
    std::vector<const char*> environment;
    std::vector<std::string> user;
  };
  const TCase cases[] = {
      {"NothingSetAside", {"HOME=/h", "LD_LIBRARY_PATH=/qt"}, {"HOME=/h", "LD_LIBRARY_PATH=/qt"}},
      {"BothSetAside",
       {"HOME=/h", "AUTORUN_USER_LD_LIBRARY_PATH=/opt/qt/lib:/x=y", "AUTORUN_USER_LD_PRELOAD=/p.so",
        "AUTORUN_USER_ENVIRONMENT_SAVED=1"},
       {"HOME=/h", "LD_LIBRARY_PATH=/opt/qt/lib:/x=y", "LD_PRELOAD=/p.so"}},
      // Empty is a value the user had, not the same as none.
      {"EmptyValueKept",
       {"AUTORUN_USER_LD_PRELOAD=", "AUTORUN_USER_ENVIRONMENT_SAVED=1"},
       {"LD_PRELOAD="}},
      // Once set aside, a value of the folder's own (set after the start) is not the user's.
      {"FoldersOwnValueDropped",
       {"LD_LIBRARY_PATH=/folder", "AUTORUN_USER_ENVIRONMENT_SAVED=1"},
       {}},
      // Without the mark, a saved name is a leftover, not the user's value.
      {"LeftoverWithoutTheMark",
       {"AUTORUN_USER_LD_PRELOAD=/stale.so", "LD_PRELOAD=/p.so"},
       {"LD_PRELOAD=/p.so"}},
  };
  for (const TCase& c : cases) EXPECT_EQ(UserOf(c.environment), Sorted(c.user)) << c.name;
}

// The whole way, as the folder's start and the shell go it: set aside, taken, and a program
// started afterwards sees the user's values while the process itself runs without them.
TEST(UserEnvironmentTest, AStartedProgramGetsTheUsersLibraryVariablesBack) {
  setenv("LD_LIBRARY_PATH", "/opt/other qt/lib", 1);
  unsetenv("LD_PRELOAD");
  SetAsideLibraryVariables();
  EXPECT_EQ(std::getenv("LD_LIBRARY_PATH"), nullptr);
  SetAsideLibraryVariables();  // a later step of the start changes nothing
  TakeUserEnvironment();
  EXPECT_EQ(std::getenv(kSetAsideDoneVariable), nullptr);
  EXPECT_EQ(std::getenv("AUTORUN_USER_LD_LIBRARY_PATH"), nullptr);
  // The shell's own settings after the take stay its own.
  setenv("QT_QPA_PLATFORM", "xcb;wayland", 1);

  const TTempFolder folder;
  const std::string record = folder / "environment";
  ASSERT_EQ(StartDetached({"/bin/sh", "-c", "env > \"$0.new\" && mv \"$0.new\" \"$0\"", record}),
            0);
  const std::string seen = WaitForFile(record).value_or("(none)");
  EXPECT_NE(seen.find("\nLD_LIBRARY_PATH=/opt/other qt/lib\n"), std::string::npos) << seen;
  EXPECT_EQ(seen.find("LD_PRELOAD"), std::string::npos) << seen;
  EXPECT_EQ(seen.find("AUTORUN_USER_"), std::string::npos) << seen;
  EXPECT_EQ(seen.find("QT_QPA_PLATFORM"), std::string::npos) << seen;
  EXPECT_EQ(std::getenv("LD_LIBRARY_PATH"), nullptr);
}

bool IsDevNull(int fd) {
  struct stat file, null;
  return fstat(fd, &file) == 0 && stat("/dev/null", &null) == 0 && S_ISCHR(file.st_mode) &&
         file.st_rdev == null.st_rdev;
}

TEST(StandardDescriptorsTest, EachClosedOneIsDevNullAndAnOpenOneStays) {
  for (int closed = 1; closed < 8; ++closed) {  // each set of closed ones among 0, 1 and 2
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // In the child only async-signal-safe calls: the test may have threads.
    if (child == 0) {
      // 0, 1 and 2 a pipe first (a test's standard input may be /dev/null already).
      int ends[2];
      if (pipe(ends) != 0) _exit(100);
      for (int fd = 0; fd <= 2; ++fd) dup2(ends[1], fd);
      close(ends[0]);
      close(ends[1]);
      const int lowestFree = dup(0);
      close(lowestFree);
      for (int fd = 0; fd <= 2; ++fd)
        if (closed & (1 << fd)) close(fd);
      OpenClosedStandardDescriptors();
      int wrong = 0;
      for (int fd = 0; fd <= 2; ++fd) {
        if ((closed & (1 << fd)) != 0 ? !IsDevNull(fd) : IsDevNull(fd)) wrong |= 1 << fd;
      }
      // Nothing beyond them was left open.
      if (dup(0) != lowestFree) wrong |= 8;
      _exit(wrong);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "closed set " << closed;
  }
}

}  // namespace
}  // namespace shell
