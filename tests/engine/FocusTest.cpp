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

}  // namespace
}  // namespace shell::testing
