// Same-document fragment links: Chromium does not ask before them, the module does.
#include "engine/EngineFixture.h"

namespace shell::testing {
namespace {

using FragmentLinkTest = EngineTest;

// The page reports its fragment, its history length and whether its own scripts can see the
// module's channel, in its title, whenever the fragment changes.
const QString kProbe = QStringLiteral(
    "addEventListener('hashchange', function () {"
    "  document.title = 'hash ' + location.hash + ' ' + history.length + ' ' + typeof qt; });");

TEST_F(FragmentLinkTest, CancelledLeavesUrlAndHistoryAllowedNavigates) {
  WritePage(QStringLiteral("index.html"),
            Page(QStringLiteral("Index"),
                 {{"a", "href=\"#programs/setup.exe\" onclick=\"startTicks()\""},
                  {"a", "href=\"index.html#second\""}},
                 kProbe + kTicks));
  Open(QStringLiteral("index.html"), QStringLiteral("Index"));
  const QString page = FileUrl(QStringLiteral("index.html"));
  browses.clear();
  cancelBrowse = [](const TBrowseEvent&) { return true; };

  Click(0);
  ASSERT_TRUE(WaitUntil([&] { return !browses.empty(); }));
  ASSERT_EQ(browses.size(), 1u);
  EXPECT_EQ(browses[0].url, page + QStringLiteral("#programs/setup.exe"));
  EXPECT_TRUE(browses[0].isMain);
  EXPECT_EQ(browses[0].navType, TCefHandlerNavtype::LinkClicked);
  EXPECT_FALSE(browses[0].isRedirect);
  ASSERT_TRUE(WaitForTitle(QStringLiteral("tick 5")));  // no hashchange came meanwhile

  // Allowed now: the second link navigates, and the history shows that the first one did not.
  cancelBrowse = [](const TBrowseEvent&) { return false; };
  EXPECT_EQ(ViewUrl(), page);
  EXPECT_FALSE(chromium->Browser()->CanGoBack());
  Click(1);
  ASSERT_TRUE(WaitForTitle(QStringLiteral("hash #second 2 undefined")));
  ASSERT_EQ(browses.size(), 2u);
  EXPECT_EQ(browses[1].url, page + QStringLiteral("#second"));
  EXPECT_EQ(ViewUrl(), page + QStringLiteral("#second"));
  EXPECT_TRUE(chromium->Browser()->CanGoBack());

  Click(0);
  ASSERT_TRUE(WaitForTitle(QStringLiteral("hash #programs/setup.exe 3 undefined")));
  EXPECT_EQ(ViewUrl(), page + QStringLiteral("#programs/setup.exe"));
  EXPECT_EQ(browses.size(), 3u);
}

TEST_F(FragmentLinkTest, ScriptClickOnAFragmentLinkIsAskedToo) {
  // A link activated by the page's own script is a navigation of the page all the same.
  WritePage(QStringLiteral("index.html"),
            Page(QStringLiteral("Index"),
                 {{"div", "onclick=\"document.getElementById('hidden').click()\""}}, kProbe,
                 "<a id=\"hidden\" href=\"#scripted\" style=\"display:none\">x</a>"));
  Open(QStringLiteral("index.html"), QStringLiteral("Index"));
  browses.clear();
  Click(0);
  ASSERT_TRUE(WaitForTitle(QStringLiteral("hash #scripted 2 undefined")));
  ASSERT_EQ(browses.size(), 1u);
  EXPECT_EQ(browses[0].url, FileUrl(QStringLiteral("index.html")) + QStringLiteral("#scripted"));
}

TEST_F(FragmentLinkTest, LinksToOtherDocumentsAreLeftToTheEngine) {
  // A fragment of another page is an ordinary navigation: asked once, by the engine.
  WritePage(QStringLiteral("index.html"),
            Page(QStringLiteral("Index"), {{"a", "href=\"page2.html#part\""}}));
  WritePage(QStringLiteral("page2.html"), Page(QStringLiteral("Two"), {}));
  Open(QStringLiteral("index.html"), QStringLiteral("Index"));
  browses.clear();
  Click(0);
  ASSERT_TRUE(WaitForTitle(QStringLiteral("Two:ready")));
  ASSERT_EQ(browses.size(), 1u);
  EXPECT_EQ(browses[0].url, FileUrl(QStringLiteral("page2.html")) + QStringLiteral("#part"));
}

}  // namespace
}  // namespace shell::testing
