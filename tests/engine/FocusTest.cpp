// The window holds the keyboard focus until the user clicks into the page; keys the page leaves
// unhandled end in the view and never reach the window.
#include "engine/EngineFixture.h"

namespace shell::testing {
namespace {

using FocusTest = EngineTest;

const QString kKeyProbe = QStringLiteral(
    "addEventListener('keydown', function (e) { document.title = 'key ' + e.key; });");

TEST_F(FocusTest, ViewAndRenderWidgetTakeFocusOnlyByClick) {
  WritePage(QStringLiteral("index.html"), Page(QStringLiteral("Index"), {{"div", ""}}, kKeyProbe));
  host->setFocusPolicy(Qt::StrongFocus);
  host->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
  host->setFocus();
  Open(QStringLiteral("index.html"), QStringLiteral("Index"));
  EXPECT_EQ(View()->focusPolicy(), Qt::ClickFocus);
  ASSERT_NE(RenderWidget(), nullptr);
  EXPECT_EQ(RenderWidget()->focusPolicy(), Qt::ClickFocus);
  // The window's own focus widget: the one that gets the keys while the window is active.
  EXPECT_EQ(host->focusWidget(), host.get());

  Click(0);
  ASSERT_TRUE(WaitUntil([&] { return host->focusWidget() == RenderWidget(); }));
  QTest::keyClick(RenderWidget(), Qt::Key_Escape);
  ASSERT_TRUE(WaitForTitle(QStringLiteral("key Escape")));
  QTest::keyClick(RenderWidget(), Qt::Key_A);
  ASSERT_TRUE(WaitForTitle(QStringLiteral("key a")));  // the Escape has long come back by now
  EXPECT_TRUE(host->keys.empty());
}

// The engine focuses the page that it reloads after the page's renderer died; the window keeps
// the keys all the same, and the page gets them once the user clicks into it.
TEST_F(FocusTest, APageReloadedAfterItsRendererDiedTakesNoFocus) {
  WritePage(QStringLiteral("index.html"), Page(QStringLiteral("Index"), {{"div", ""}}, kKeyProbe));
  host->setFocusPolicy(Qt::StrongFocus);
  host->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
  host->setFocus();
  Open(QStringLiteral("index.html"), QStringLiteral("Index"));
  const auto painted = [&] {
    return std::count(titles.begin(), titles.end(), QStringLiteral("Index:ready"));
  };
  chromium->Navigate(u"chrome://kill");
  ASSERT_TRUE(WaitUntil([&] { return painted() == 2; })) << "the page did not come back";
  // Whatever the engine asked for has been delivered once the focus stays with the window for a
  // few turns of the event loop.
  int steadyTurns = 0;
  ASSERT_TRUE(WaitUntil([&] {
    steadyTurns = host->focusWidget() == host.get() ? steadyTurns + 1 : 0;
    return steadyTurns == 20;
  })) << "the focus is in "
      << (host->focusWidget() ? host->focusWidget()->metaObject()->className() : "nothing");
  QTest::keyClick(host->windowHandle(), Qt::Key_Escape);
  EXPECT_EQ(host->keys, std::vector<int>{Qt::Key_Escape});

  Click(0);
  ASSERT_TRUE(WaitUntil([&] { return host->focusWidget() == RenderWidget(); }));
  QTest::keyClick(host->windowHandle(), Qt::Key_A);
  ASSERT_TRUE(WaitForTitle(QStringLiteral("key a")));
  EXPECT_EQ(host->keys, std::vector<int>{Qt::Key_Escape});
}

}  // namespace
}  // namespace shell::testing
