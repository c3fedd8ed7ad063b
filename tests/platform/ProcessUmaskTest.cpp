// The umask as the copy reads it: the value the process has, and the process's own left as it was.
#include "platform/posix/ProcessUmask.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace shell {
namespace {

TEST(ProcessUmaskTest, ReadsTheMaskWithoutChangingIt) {
  const mode_t saved = ::umask(022);
  for (const mode_t mask : {0000, 0022, 0027, 0077, 0777}) {
    ::umask(mask);
    EXPECT_EQ(ProcessUmask(), mask) << std::oct << mask;
    EXPECT_EQ(::umask(mask), mask) << std::oct << mask;
  }
  ::umask(saved);
}

}  // namespace
}  // namespace shell
