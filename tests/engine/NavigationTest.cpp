// Every navigation of every frame reaches OnBeforeBrowse before it happens, and a cancelled one
// leaves the page and its history alone.
#include "engine/EngineFixture.h"
#include "engine/HttpServer.h"

namespace shell::testing {
namespace {

using NavigationTest = EngineTest;

// A new view has no browser until its first Navigate. The path holds a space and non-Latin
// letters, so the expected address comes from FileUrl and not from the raw path.
TEST_F(NavigationTest, NavigateLoadsAnAbsolutePathAsItsFileAddress) {
  EXPECT_EQ(chromium->Browser(), nullptr);
  WritePage(QStringLiteral("dir with space/стр.html"), Page(QStringLiteral("Start"), {}));
  Open(QStringLiteral("dir with space/стр.html"), QStringLiteral("Start"));
  ASSERT_NE(chromium->Browser(), nullptr);
  const QString url = FileUrl(QStringLiteral("dir with space/стр.html"));
  // The first load raises exactly one OnBeforeBrowse: the main frame's, of type Other and not a
  // redirect.
  ASSERT_EQ(browses.size(), 1u);
  EXPECT_EQ(browses[0].url, url);
  EXPECT_TRUE(browses[0].isMain);
  EXPECT_EQ(browses[0].navType, TCefHandlerNavtype::Other);
  EXPECT_FALSE(browses[0].isRedirect);
  EXPECT_EQ(ViewUrl(), url);
  // The first page has no history behind it.
  EXPECT_FALSE(chromium->Browser()->CanGoBack());
}

TEST_F(NavigationTest, LinkClickThenBackReachTheHandler) {
  WritePage(QStringLiteral("index.html"),
            Page(QStringLiteral("Index"), {{"a", "href=\"page2.html\""}}));
  WritePage(QStringLiteral("page2.html"), Page(QStringLiteral("Two"), {}));
  Open(QStringLiteral("index.html"), QStringLiteral("Index"));
  // Clearing drops the opening navigation, so index 0 below is the click's.
  browses.clear();

  Click(0);
  ASSERT_TRUE(WaitForTitle(QStringLiteral("Two:ready")));
  ASSERT_EQ(browses.size(), 1u);
  EXPECT_EQ(browses[0].url, FileUrl(QStringLiteral("page2.html")));
  EXPECT_EQ(browses[0].navType, TCefHandlerNavtype::LinkClicked);
  EXPECT_TRUE(browses[0].isMain);
  ASSERT_TRUE(chromium->Browser()->CanGoBack());

  browses.clear();
  chromium->Browser()->GoBack();
  ASSERT_TRUE(WaitForTitle(QStringLiteral("Index:ready")));
  // After GoBack only the first event is checked; more may follow, so the test asserts the list is
  // not empty rather than giving a size.
  ASSERT_FALSE(browses.empty());
  EXPECT_EQ(browses[0].url, FileUrl(QStringLiteral("index.html")));
  EXPECT_EQ(browses[0].navType, TCefHandlerNavtype::BackForward);
  EXPECT_EQ(ViewUrl(), FileUrl(QStringLiteral("index.html")));
  EXPECT_FALSE(chromium->Browser()->CanGoBack());
}

TEST_F(NavigationTest, CancelledLinkLeavesThePageAndItsHistory) {
  WritePage(QStringLiteral("index.html"),
            Page(QStringLiteral("Index"), {{"a", "href=\"page2.html\" onclick=\"startTicks()\""}},
                 kTicks));
  WritePage(QStringLiteral("page2.html"), Page(QStringLiteral("Two"), {}));
  Open(QStringLiteral("index.html"), QStringLiteral("Index"));
  browses.clear();
  // From here on every navigation is refused.
  cancelBrowse = [](const TBrowseEvent&) { return true; };

  Click(0);
  // Waits for the event and not for a title, because a refused navigation loads nothing.
  ASSERT_TRUE(WaitUntil([&] { return !browses.empty(); }));
  EXPECT_EQ(browses[0].url, FileUrl(QStringLiteral("page2.html")));
  // The ticks started by onclick keep coming only while index.html is still loaded, which shows
  // that the cancel held.
  ASSERT_TRUE(WaitForTitle(QStringLiteral("tick 5")));  // the page stayed

  // The same click, allowed now, shows that the first one changed nothing meanwhile.
  cancelBrowse = [](const TBrowseEvent&) { return false; };
  // The refused click made no history entry and did not change the address.
  EXPECT_EQ(ViewUrl(), FileUrl(QStringLiteral("index.html")));
  EXPECT_FALSE(chromium->Browser()->CanGoBack());
  Click(0);
  ASSERT_TRUE(WaitForTitle(QStringLiteral("Two:ready")));
  // The refused event and the allowed one, both for page2.html.
  EXPECT_EQ(browses.size(), 2u);
  chromium->Browser()->GoBack();
  ASSERT_TRUE(WaitForTitle(QStringLiteral("Index:ready")));
  EXPECT_FALSE(chromium->Browser()->CanGoBack());
}

TEST_F(NavigationTest, FrameNavigationsReachTheHandlerAsSubframes) {
  WritePage(QStringLiteral("frame.html"), QStringLiteral("<p>frame</p>"));
  WritePage(QStringLiteral("frame2.html"), QStringLiteral("<p>frame two</p>"));
  WritePage(QStringLiteral("index.html"),
            Page(QStringLiteral("Index"), {{"a", "href=\"frame2.html\" target=\"inner\""}}, {},
                 "<iframe name=\"inner\" src=\"frame.html\" style=\"position:absolute;"
                 "top:300px\"></iframe>"));
  Open(QStringLiteral("index.html"), QStringLiteral("Index"));
  // Loading index.html also loads the iframe's page; its single event comes from a subframe.
  const auto first = BrowsesTo(FileUrl(QStringLiteral("frame.html")));
  ASSERT_EQ(first.size(), 1u);
  EXPECT_FALSE(first[0].isMain);

  // A cancelled frame navigation: the frame keeps its page.
  cancelBrowse = [](const TBrowseEvent& event) { return !event.isMain; };
  Click(0);
  ASSERT_TRUE(
      WaitUntil([&] { return !BrowsesTo(FileUrl(QStringLiteral("frame2.html"))).empty(); }));
  const auto second = BrowsesTo(FileUrl(QStringLiteral("frame2.html")));
  EXPECT_FALSE(second[0].isMain);
  EXPECT_EQ(second[0].navType, TCefHandlerNavtype::LinkClicked);
  // The link targets the frame, so the main frame's address stays index.html.
  EXPECT_EQ(ViewUrl(), FileUrl(QStringLiteral("index.html")));
}

// This server lives only for this test. /moved answers with a 302 to /target.html.
TEST_F(NavigationTest, RedirectReachesTheHandlerWithIsRedirect) {
  THttpServer server;
  server.AddRedirect("/moved", "/target.html");
  server.AddPage("/target.html", Page(QStringLiteral("Target"), {}).toUtf8());
  WritePage(QStringLiteral("index.html"),
            Page(QStringLiteral("Index"),
                 {{"a", QStringLiteral("href=\"%1\"").arg(server.Url(QStringLiteral("/moved")))}}));
  Open(QStringLiteral("index.html"), QStringLiteral("Index"));
  browses.clear();

  Click(0);
  ASSERT_TRUE(WaitForTitle(QStringLiteral("Target:ready")));
  // Two events for one click: first the link to /moved, then the redirect to /target.html, whose
  // isRedirect is set and whose address is absolute on the server.
  ASSERT_EQ(browses.size(), 2u);
  EXPECT_EQ(browses[0].url, server.Url(QStringLiteral("/moved")));
  EXPECT_EQ(browses[0].navType, TCefHandlerNavtype::LinkClicked);
  EXPECT_FALSE(browses[0].isRedirect);
  EXPECT_EQ(browses[1].url, server.Url(QStringLiteral("/target.html")));
  EXPECT_TRUE(browses[1].isRedirect);
}

TEST_F(NavigationTest, CancelledRedirectStaysOnThePage) {
  THttpServer server;
  server.AddRedirect("/moved", "/target.html");
  server.AddPage("/target.html", Page(QStringLiteral("Target"), {}).toUtf8());
  WritePage(QStringLiteral("index.html"),
            Page(QStringLiteral("Index"),
                 {{"a", QStringLiteral("href=\"%1\"").arg(server.Url(QStringLiteral("/moved")))}}));
  Open(QStringLiteral("index.html"), QStringLiteral("Index"));
  // Only the redirect's event is refused; the click's own navigation to /moved goes ahead.
  cancelBrowse = [](const TBrowseEvent& event) { return event.isRedirect; };

  Click(0);
  ASSERT_TRUE(WaitUntil([&] { return !BrowsesTo(server.Url("/target.html")).empty(); }));
  // Once the redirect is refused, loading ends on the original page.
  ASSERT_TRUE(WaitUntil([&] { return ViewUrl() == FileUrl(QStringLiteral("index.html")); }));
  // The refused redirect left no history entry.
  EXPECT_FALSE(chromium->Browser()->CanGoBack());
}

}  // namespace
}  // namespace shell::testing
