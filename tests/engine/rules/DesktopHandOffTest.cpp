// What a page may hand to the desktop, step by step: the user's presses, and the engine's
// requests that follow them.
#include "engine/module/DesktopHandOff.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace shell::engine {
namespace {

using namespace std::chrono_literals;
using TClock = TDesktopHandOff::TClock;

// Press records a user gesture on a page. Popup and External are the engine's requests, which the
// hand-off either allows or refuses.
enum class TAction { Press, Popup, External };

// Press uses only page and at, and External ignores userInitiated. Since allowed defaults to
// false, a request step that does not set it expects a refusal.
struct TStep {
  TAction action;
  const char* page;
  const char* target = "";       // requests only
  bool userInitiated = true;     // pop-ups only: the engine saw the user's activation
  std::chrono::milliseconds at;  // since the case began
  bool allowed = false;          // requests only
};

struct THandOffCase {
  const char* name;
  std::vector<TStep> steps;
};

// Lets gtest name a case by its text in failure output.
void PrintTo(const THandOffCase& c, std::ostream* out) {
  *out << c.name;
}

constexpr const char* kWeb = "http://example.org/page.html";
constexpr const char* kOther = "http://example.org/other.html";
constexpr const char* kLocal = "file:///media/disc/index.html";
constexpr const char* kSite = "https://example.com/";
constexpr const char* kMail = "mailto:someone@example.org";

// Designated initializers must follow TStep's field order, which is why .userInitiated comes
// before .at. In APressLastsFiveSeconds, the pop-up at 5001 ms is allowed because the press at
// 1000 ms is only 4001 ms old, while the one at 0 has lapsed. The pop-up at 12001 ms comes 5001 ms
// after the press at 7000 ms and is refused. In QuickPressesServeOneEachInOrder, two presses allow
// two requests and the third is refused.
const THandOffCase kCases[] = {
    {"NothingWithoutAPress",
     {{.action = TAction::Popup, .page = kWeb, .target = kSite, .at = 0ms},
      {.action = TAction::External, .page = kWeb, .target = kMail, .at = 0ms}}},
    {"OnePressOneAddress",
     {{.action = TAction::Press, .page = kWeb, .at = 0ms},
      {.action = TAction::Popup, .page = kWeb, .target = kSite, .at = 10ms, .allowed = true},
      {.action = TAction::Popup, .page = kWeb, .target = kSite, .at = 20ms},
      {.action = TAction::External, .page = kWeb, .target = kMail, .at = 30ms}}},
    // The second click can come before the engine asks about the first one's link.
    {"QuickPressesServeOneEachInOrder",
     {{.action = TAction::Press, .page = kWeb, .at = 0ms},
      {.action = TAction::Press, .page = kWeb, .at = 100ms},
      {.action = TAction::External, .page = kWeb, .target = kMail, .at = 150ms, .allowed = true},
      {.action = TAction::External, .page = kWeb, .target = kMail, .at = 160ms, .allowed = true},
      {.action = TAction::External, .page = kWeb, .target = kMail, .at = 170ms}}},
    {"APressServesOnlyItsDocument",
     {{.action = TAction::Press, .page = kWeb, .at = 0ms},
      {.action = TAction::Popup, .page = kOther, .target = kSite, .at = 10ms},
      {.action = TAction::Popup, .page = kWeb, .target = kSite, .at = 20ms}}},
    {"APressOnAnotherDocumentEndsTheEarlierOnes",
     {{.action = TAction::Press, .page = kWeb, .at = 0ms},
      {.action = TAction::Press, .page = kOther, .at = 10ms},
      {.action = TAction::External, .page = kOther, .target = kMail, .at = 20ms, .allowed = true},
      {.action = TAction::External, .page = kWeb, .target = kMail, .at = 30ms}}},
    {"TheFragmentIsTheSameDocument",
     {{.action = TAction::Press, .page = "http://example.org/page.html#top", .at = 0ms},
      {.action = TAction::Popup,
       .page = "http://example.org/page.html#end",
       .target = kSite,
       .at = 10ms,
       .allowed = true}}},
    {"APressLastsFiveSeconds",
     {{.action = TAction::Press, .page = kWeb, .at = 0ms},
      {.action = TAction::Press, .page = kWeb, .at = 1000ms},
      {.action = TAction::Popup, .page = kWeb, .target = kSite, .at = 5001ms, .allowed = true},
      {.action = TAction::Press, .page = kWeb, .at = 7000ms},
      {.action = TAction::Popup, .page = kWeb, .target = kSite, .at = 12001ms}}},
    // A refused request of a scheme the desktop does not take, or a pop-up the engine saw no
    // activation for, leaves the press to the next request.
    {"RefusedRequestsLeaveThePress",
     {{.action = TAction::Press, .page = kWeb, .at = 0ms},
      {.action = TAction::External, .page = kWeb, .target = "zzz-handler:x", .at = 10ms},
      {.action = TAction::Popup, .page = kWeb, .target = "file:///etc/passwd", .at = 15ms},
      {.action = TAction::Popup, .page = kWeb, .target = kSite, .userInitiated = false, .at = 20ms},
      {.action = TAction::External, .page = kWeb, .target = kMail, .at = 30ms, .allowed = true}}},
    {"LocalContentHandsOverEverything",
     {{.action = TAction::Popup,
       .page = kLocal,
       .target = kSite,
       .userInitiated = false,
       .at = 0ms,
       .allowed = true},
      {.action = TAction::External,
       .page = kLocal,
       .target = "zzz-handler:x",
       .at = 10ms,
       .allowed = true},
      {.action = TAction::External, .page = kLocal, .target = kMail, .at = 20ms, .allowed = true}}},
};

class DesktopHandOffTest : public ::testing::TestWithParam<THandOffCase> {};

TEST_P(DesktopHandOffTest, RequestsAfterPresses) {
  TDesktopHandOff handOff;
  // The real clock is read only once here; every step adds its own offset to this start.
  const TClock::time_point start = TClock::now();
  for (std::size_t i = 0; i < GetParam().steps.size(); ++i) {
    const TStep& step = GetParam().steps[i];
    const QUrl page(QString::fromUtf8(step.page));
    // A press never passes on its target, which stays the empty default.
    const QUrl target(QString::fromUtf8(step.target));
    const TClock::time_point now = start + step.at;
    SCOPED_TRACE("step " + std::to_string(i));
    // The hand-off object lives through the whole case, so each request is answered in the light
    // of all the presses and requests before it.
    switch (step.action) {
      case TAction::Press:
        handOff.UserGesture(page, now);
        break;
      case TAction::Popup:
        EXPECT_EQ(handOff.AllowPopup(page, target, step.userInitiated, now), step.allowed);
        break;
      case TAction::External:
        EXPECT_EQ(handOff.AllowExternal(page, target, now), step.allowed);
        break;
    }
  }
}

// The generator names each instantiated test after its case, and gtest accepts only letters,
// digits and underscores in these names. That is why the case names here have no spaces.
INSTANTIATE_TEST_SUITE_P(Cases, DesktopHandOffTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace shell::engine
