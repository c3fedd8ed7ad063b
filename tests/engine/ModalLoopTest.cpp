// Modal loops (a message box's, a menu's) opened while an engine event is being delivered, and
// what the engine delivers while they run.
#include <algorithm>

#include "engine/EngineFixture.h"

namespace shell::testing {
namespace {

// A loop that runs for a while, as a message box's modal loop runs until the user closes it.
void RunModalLoop(int milliseconds) {
  QEventLoop loop;
  QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
  loop.exec();
}

class ModalLoopPageTest : public EngineTest {
 protected:
  // A page whose link's click starts ticks in the title; its navigation is cancelled.
  void OpenTickingPage() {
    WritePage(QStringLiteral("index.html"),
              Page(QStringLiteral("Index"), {{"a", "href=\"page2.html\" onclick=\"startTicks()\""}},
                   kTicks));
    WritePage(QStringLiteral("page2.html"), Page(QStringLiteral("Two"), {}));
    Open(QStringLiteral("index.html"), QStringLiteral("Index"));
  }
  std::size_t TicksSince(std::size_t from) const {
    return static_cast<std::size_t>(std::count_if(
        titles.begin() + static_cast<std::ptrdiff_t>(from), titles.end(),
        [](const QString& title) { return title.startsWith(QStringLiteral("tick")); }));
  }
};

// What Qt WebEngine does, measured: the event reaches its handler from inside one of Chromium's
// tasks, and Chromium runs none of its tasks before that one has returned, so a loop opened in
// the handler sees none of the page's ticks; they all come after it.
TEST_F(ModalLoopPageTest, ALoopOpenedInsideTheEventSeesNoEngineEvent) {
  OpenTickingPage();
  std::size_t during = 0;
  bool looped = false;
  cancelBrowse = [&](const TBrowseEvent&) {
    const std::size_t before = titles.size();
    RunModalLoop(1500);  // three times as long as the ticks take
    during = TicksSince(before);
    looped = true;
    return true;
  };
  Click(0);
  ASSERT_TRUE(WaitUntil([&] { return looped; }));
  EXPECT_EQ(during, 0u);
  ASSERT_TRUE(WaitForTitle(QStringLiteral("tick 5")));
}

TEST_F(ModalLoopPageTest, RunOutsideEventsOpensTheLoopWhereTheEventsArrive) {
  bool ranAtOnce = false;
  CefRunOutsideEvents([&] { ranAtOnce = true; });
  EXPECT_TRUE(ranAtOnce) << "outside the events the action runs at once";

  OpenTickingPage();
  bool inHandler = false;
  bool ranInHandler = false;
  bool looped = false;
  std::size_t during = 0;
  bool lastDuring = false;
  cancelBrowse = [&](const TBrowseEvent&) {
    inHandler = true;
    CefRunOutsideEvents([&] {
      ranInHandler = inHandler;
      const std::size_t before = titles.size();
      // The box's loop, until the last tick.
      lastDuring =
          WaitUntil([&] { return TicksSince(before) > 0 && TitleIs(QStringLiteral("tick 5")); });
      during = TicksSince(before);
      looped = true;
    });
    inHandler = false;
    return true;
  };
  Click(0);
  ASSERT_TRUE(WaitUntil([&] { return looped; }));
  EXPECT_FALSE(ranInHandler) << "the action ran before the event had returned";
  EXPECT_GT(during, 0u) << "no tick arrived while the loop ran";
  EXPECT_TRUE(lastDuring) << "the last tick did not arrive while the loop ran";
  EXPECT_EQ(ViewUrl(), FileUrl(QStringLiteral("index.html")));
}

}  // namespace
}  // namespace shell::testing
