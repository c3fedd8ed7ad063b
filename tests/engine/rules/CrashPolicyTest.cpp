// Whether a page whose renderer died is reloaded or replaced by the error page, over the clock.
#include "engine/module/CrashPolicy.h"

#include <gtest/gtest.h>

#include <vector>

namespace shell::engine {
namespace {

using namespace std::chrono_literals;
using TAction = TCrashPolicy::TAction;

// One renderer death within a case: the page it happened on, when it happened, and the action the
// policy must answer with.
struct TDeath {
  const char* page;
  std::chrono::milliseconds at;  // since the case began
  TAction expected;
};

struct TCrashCase {
  const char* name;
  std::vector<TDeath> deaths;
};

// Lets gtest name a case by its text in failure output.
void PrintTo(const TCrashCase& c, std::ostream* out) {
  *out << c.name;
}

constexpr const char* kPage = "file:///media/disc/index.html";
constexpr const char* kOther = "file:///media/disc/other.html";
// The policy's window is converted to milliseconds so that it can be added to the millisecond
// offsets of the cases.
constexpr auto kWindow =
    std::chrono::duration_cast<std::chrono::milliseconds>(TCrashPolicy::kRepeatWindow);

class CrashPolicyTest : public ::testing::TestWithParam<TCrashCase> {};

TEST_P(CrashPolicyTest, DecidesEachDeath) {
  TCrashPolicy policy;
  // A fixed time point, not the real clock, makes each case repeatable; every offset is added to
  // it.
  const auto start = TCrashPolicy::TClock::time_point{} + 1000h;
  for (size_t i = 0; i < GetParam().deaths.size(); ++i) {
    const TDeath& death = GetParam().deaths[i];
    // One policy object serves every death of a case, so each answer depends on the deaths before
    // it.
    EXPECT_EQ(policy.RendererDied(QUrl(death.page), start + death.at), death.expected)
        << "death " << i << " of " << death.page;
  }
}

// In the last case the death at kWindow+5s falls outside the window that opened at 0, so it
// reloads again. The death at 2*kWindow comes kWindow-5s after that reload, which is inside the
// new window, so the error page is shown.
INSTANTIATE_TEST_SUITE_P(
    Deaths, CrashPolicyTest,
    ::testing::Values(
        TCrashCase{"the first death reloads", {{kPage, 0ms, TAction::Reload}}},
        TCrashCase{"the same page again within the window shows the error page",
                   {{kPage, 0ms, TAction::Reload}, {kPage, 2s, TAction::ShowErrorPage}}},
        TCrashCase{"at the window's very end it still counts as again",
                   {{kPage, 0ms, TAction::Reload}, {kPage, kWindow, TAction::ShowErrorPage}}},
        TCrashCase{"just after the window the page is reloaded once more",
                   {{kPage, 0ms, TAction::Reload},
                    {kPage, kWindow + 1ms, TAction::Reload},
                    {kPage, kWindow + 2s, TAction::ShowErrorPage}}},
        TCrashCase{"another page is reloaded and starts its own window",
                   {{kPage, 0ms, TAction::Reload},
                    {kOther, 1s, TAction::Reload},
                    {kPage, 2s, TAction::Reload},
                    {kPage, 3s, TAction::ShowErrorPage}}},
        TCrashCase{"after the error page the count starts afresh",
                   {{kPage, 0ms, TAction::Reload},
                    {kPage, 1s, TAction::ShowErrorPage},
                    {kPage, 2s, TAction::Reload},
                    {kPage, 3s, TAction::ShowErrorPage}}},
        TCrashCase{"the window runs from the last reload, not the first death",
                   {{kPage, 0ms, TAction::Reload},
                    {kPage, kWindow + 5s, TAction::Reload},
                    {kPage, 2 * kWindow, TAction::ShowErrorPage}}}));

}  // namespace
}  // namespace shell::engine
