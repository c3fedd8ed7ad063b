// What the folder's first step hands to the shell through the environment: taken out of it
// whatever it holds, and a window descriptor only when it is an open pipe, which the shell's own
// child processes then do not inherit.
#include "platform/posix/StartHandOver.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace shell {
namespace {

bool IsOpen(int fd) {
  return fcntl(fd, F_GETFD) >= 0;
}

class StartHandOverTest : public ::testing::Test {
 protected:
  void TearDown() override {
    unsetenv(kStartWindowFdVariable);
    unsetenv(kReadHintsDoneVariable);
    unsetenv(kContentFolderVariable);
  }
};

TEST_F(StartHandOverTest, APipeIsTakenAndKeptFromChildProcesses) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  setenv(kStartWindowFdVariable, std::to_string(ends[1]).c_str(), 1);
  setenv(kReadHintsDoneVariable, "1", 1);
  setenv(kContentFolderVariable, "/media/author/My Disc", 1);

  const TStartHandOver handOver = TakeStartHandOver();
  EXPECT_EQ(handOver.WindowFd, ends[1]);
  EXPECT_TRUE(handOver.HintsRead);
  EXPECT_EQ(handOver.ContentFolder, "/media/author/My Disc");
  EXPECT_EQ(std::getenv(kContentFolderVariable), nullptr);
  EXPECT_NE(fcntl(ends[1], F_GETFD) & FD_CLOEXEC, 0);
  EXPECT_EQ(std::getenv(kStartWindowFdVariable), nullptr);
  EXPECT_EQ(std::getenv(kReadHintsDoneVariable), nullptr);

  // Ending the window closes the pipe: its reader sees the end.
  EndStartWindow(handOver.WindowFd);
  char byte;
  EXPECT_EQ(read(ends[0], &byte, 1), 0);
  close(ends[0]);
}

TEST_F(StartHandOverTest, AnythingButAnOpenPipeIsNotTaken) {
  const int file = open("/dev/null", O_RDONLY);
  ASSERT_GE(file, 0);
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  close(ends[1]);  // a number that was a pipe, closed since
  const std::string values[] = {
      "", "x", "-1", "3x", " 3", "99999999999", std::to_string(file), std::to_string(ends[1])};
  for (const std::string& value : values) {
    SCOPED_TRACE("\"" + value + "\"");
    setenv(kStartWindowFdVariable, value.c_str(), 1);
    EXPECT_EQ(TakeStartHandOver().WindowFd, -1);
    EXPECT_EQ(std::getenv(kStartWindowFdVariable), nullptr);
  }
  EXPECT_TRUE(IsOpen(file)) << "a descriptor that was not taken is left as it was";
  EXPECT_EQ(fcntl(file, F_GETFD) & FD_CLOEXEC, 0);
  close(file);
  close(ends[0]);
}

TEST_F(StartHandOverTest, TheHintsCountAsReadOnlyWhenTheStepSaysSo) {
  const struct {
    const char* value;
    bool read;
  } cases[] = {{nullptr, false}, {"", false}, {"0", false}, {"yes", false}, {"1", true}};
  for (const auto& each : cases) {
    SCOPED_TRACE(each.value ? each.value : "(unset)");
    if (each.value) {
      setenv(kReadHintsDoneVariable, each.value, 1);
    } else {
      unsetenv(kReadHintsDoneVariable);
    }
    EXPECT_EQ(TakeStartHandOver().HintsRead, each.read);
  }
}

}  // namespace
}  // namespace shell
