// The requests to end the process: each end signal reaches the event loop's descriptor, however
// often it came, and the default handling comes back afterwards.
#include "platform/posix/EndSignals.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>

namespace shell {
namespace {

// Whether a request waits on the descriptor now (the handler writes before raise returns).
bool RequestWaits(int descriptor) {
  pollfd watched{.fd = descriptor, .events = POLLIN, .revents = 0};
  return poll(&watched, 1, 0) == 1 && (watched.revents & POLLIN) != 0;
}

bool DefaultHandling(int signalNumber) {
  struct sigaction current {};
  sigaction(signalNumber, nullptr, &current);
  return current.sa_handler == SIG_DFL;
}

class EndSignalsTest : public ::testing::TestWithParam<int> {};

TEST_P(EndSignalsTest, EachSignalWaitsForTheEventLoopUntilItIsTaken) {
  {
    TEndSignals signals;
    ASSERT_GE(signals.Descriptor(), 0);
    EXPECT_FALSE(RequestWaits(signals.Descriptor()));
    raise(GetParam());
    raise(GetParam());
    EXPECT_TRUE(RequestWaits(signals.Descriptor()));
    signals.Take();  // both at once: one request
    EXPECT_FALSE(RequestWaits(signals.Descriptor()));
    signals.Take();  // nothing waits: returns at once
    raise(GetParam());
    EXPECT_TRUE(RequestWaits(signals.Descriptor()));
  }
  EXPECT_TRUE(DefaultHandling(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Signals, EndSignalsTest, ::testing::Values(SIGTERM, SIGHUP, SIGINT),
                         [](const auto& info) {
                           return info.param == SIGTERM  ? "Term"
                                  : info.param == SIGHUP ? "Hangup"
                                                         : "Interrupt";
                         });

#ifdef SHELL_ASSERTS
// The pipe and the handlers belong to the process: a second object is a fault of the caller.
TEST(EndSignalsDeathTest, ASecondObjectFailsItsPrecondition) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const TEndSignals first;
  EXPECT_DEATH(const TEndSignals second, "one TEndSignals per process");
}
#endif

}  // namespace
}  // namespace shell
