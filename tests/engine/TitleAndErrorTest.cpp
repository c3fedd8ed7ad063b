// Titles as the page gives them, and handlers that throw.
#include <algorithm>

#include "engine/EngineFixture.h"

namespace shell::testing {
namespace {

using TitleTest = EngineTest;
using HandlerErrorTest = EngineTest;

// The title mixes Cyrillic letters and guillemets and is declared UTF-8 by the meta tag, so the
// test checks that this exact text reaches the handler.
TEST_F(TitleTest, CarriesThePagesOwnTitle) {
  WritePage(QStringLiteral("index.html"),
            QStringLiteral("<html><head><meta charset=\"utf-8\"><title>Диск: «Старт»</title>"
                           "</head><body>x</body></html>"));
  chromium->Navigate(T(Folder() + QStringLiteral("/index.html")));
  ASSERT_TRUE(WaitForTitle(QStringLiteral("Диск: «Старт»")));
  // Every title recorded during the load is checked, not only the last one, so even a brief report
  // of the file name before the real title would fail the test.
  for (const QString& title : titles) EXPECT_NE(title, QStringLiteral("index.html"));
}

TEST_F(TitleTest, EmptyForAPageWithoutTitleNeverTheAddress) {
  WritePage(QStringLiteral("titled.html"),
            QStringLiteral("<title>Titled</title><a href=\"untitled.html\">x</a>"));
  WritePage(QStringLiteral("untitled.html"),
            QStringLiteral("<body style=\"margin:0\"><div style=\"height:50px;width:400px\" "
                           "onclick=\"document.title = 'later'\">no title</div></body>"));
  chromium->Navigate(T(Folder() + QStringLiteral("/titled.html")));
  ASSERT_TRUE(WaitForTitle(QStringLiteral("Titled")));
  // Clearing drops the reports for titled.html, so the checks below see only what was reported for
  // the second page.
  titles.clear();
  chromium->Navigate(T(Folder() + QStringLiteral("/untitled.html")));
  // An empty QString is the expected title: a page without a title element reports nothing rather
  // than its own address.
  ASSERT_TRUE(WaitForTitle(QString()));
  // Once the page gives itself a title (a click into it, repeated until the page takes input),
  // that one follows.
  ASSERT_TRUE(WaitUntil([&] {
    // The outer WaitUntil repeats the click, and each attempt gives the page 300 ms to report
    // "later". A click that lands before the page takes input is simply tried again.
    Click(0);
    return WaitUntil([&] { return titles.back() == QStringLiteral("later"); }, 300);
  }));
  for (const QString& title : titles) EXPECT_FALSE(title.contains(QStringLiteral("untitled")));
}

// The engine's report goes out at once: a page whose script keeps the renderer busy after its
// title has been parsed still has that title while it is busy.
TEST_F(TitleTest, ABusyPageKeepsTheTitleTheEngineReported) {
  // The script spins for four seconds after the title element has been parsed and only then sets
  // "done". Waiting for "done" means the loop is over, so the search below runs over every title
  // reported meanwhile.
  WritePage(QStringLiteral("busy.html"),
            QStringLiteral("<!DOCTYPE html><html><head><title>Busy page</title></head><body>"
                           "<script>const end = Date.now() + 4000; while (Date.now() < end) {}"
                           "document.title = 'done';</script></body></html>"));
  chromium->Navigate(T(Folder() + QStringLiteral("/busy.html")));
  ASSERT_TRUE(WaitForTitle(QStringLiteral("done")));
  const auto busy = std::find(titles.begin(), titles.end(), QStringLiteral("Busy page"));
  EXPECT_NE(busy, titles.end()) << "the title did not reach the handler while the page was busy";
  for (const QString& title : titles) EXPECT_FALSE(title.contains(QStringLiteral("busy.html")));
}

// The link's onclick starts the page's ticks before the engine asks about the navigation. A later
// "tick 5" therefore shows that the page kept running.
TEST_F(HandlerErrorTest, ThrownFromBeforeBrowseReachesTheHandlerAndResultHolds) {
  WritePage(QStringLiteral("index.html"),
            Page(QStringLiteral("Index"), {{"a", "href=\"page2.html\" onclick=\"startTicks()\""}},
                 kTicks));
  WritePage(QStringLiteral("page2.html"), Page(QStringLiteral("Two"), {}));
  Open(QStringLiteral("index.html"), QStringLiteral("Index"));
  // The handler is replaced only after Open, so the first load goes through the fixture's own
  // handler. This one sets Result before it throws, and the value written before the throw is the
  // one that takes effect.
  chromium->OnBeforeBrowse = [](void*, ICefBrowser*, ICefFrame*, const ICefRequest& request,
                                TCefHandlerNavtype, bool, bool& Result) {
    Result = true;
    throw EConvertError(u"bad link " + request.GetUrl());
  };
  Click(0);
  ASSERT_TRUE(WaitUntil([&] { return !errors.empty(); }));
  // Exactly one exception is expected for the one click.
  ASSERT_EQ(errors.size(), 1u);
  try {
    // Rethrowing the stored exception_ptr lets the test match both its type and its message. The
    // message carries the URL as the request gave it, the file URL of page2.html.
    std::rethrow_exception(errors[0]);
  } catch (const EConvertError& error) {
    EXPECT_EQ(Q(error.Message()), QStringLiteral("bad link ") + FileUrl("page2.html"));
  } catch (...) {
    ADD_FAILURE() << "another exception arrived";
  }
  // The Result the handler left cancelled the navigation; the view goes on working.
  AttachRecorders();
  ASSERT_TRUE(WaitForTitle(QStringLiteral("tick 5")));
  EXPECT_EQ(ViewUrl(), FileUrl(QStringLiteral("index.html")));
  Click(0);
  ASSERT_TRUE(WaitForTitle(QStringLiteral("Two:ready")));
}

TEST_F(HandlerErrorTest, ThrownFromBeforeMenuWithResultFalseShowsTheEngineMenu) {
  WritePage(QStringLiteral("index.html"),
            Page(QStringLiteral("Index"), {{"a", "href=\"page2.html\""}}));
  Open(QStringLiteral("index.html"), QStringLiteral("Index"));
  // The handler throws without ever writing its bool argument, yet the engine's own menu still
  // opens.
  chromium->OnBeforeMenu = [](void*, ICefBrowser*, const TCefMenuInfo&, bool&) {
    throw std::runtime_error("menu failed");
  };
  Click(0, Qt::RightButton);
  ASSERT_TRUE(WaitUntil([&] { return OpenMenu() != nullptr; }));
  // This is checked only once the menu is open, so by then the exception has already been
  // delivered.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_THROW(std::rethrow_exception(errors[0]), std::runtime_error);
  OpenMenu()->close();
}

TEST_F(HandlerErrorTest, ThrownFromTitleAndPopupHandlersReachTheHandler) {
  WritePage(QStringLiteral("index.html"),
            Page(QStringLiteral("Index"), {{"a", "href=\"popup.html\" target=\"_blank\""}}));
  Open(QStringLiteral("index.html"), QStringLiteral("Index"));
  chromium->OnBeforePopup = [](void*, ICefBrowser*, const TCefPopupFeatures&, TCefWindowInfo&,
                               TString&, ICefClient*&, bool&) { throw EAbort(u""); };
  chromium->OnTitleChange = [](void*, ICefBrowser*, const TString& title, bool&) {
    throw Exception(title);
  };
  // Shown windows are counted before the click, so the last check can show that the throwing
  // pop-up handler led to no new window.
  const auto windowsBefore = ShownWindows();
  Click(0);
  ASSERT_TRUE(WaitUntil([&] { return !errors.empty(); }));
  EXPECT_THROW(std::rethrow_exception(errors[0]), EAbort);
  // Navigating again makes the page report its title, which makes the title handler throw. Its
  // exception is the second one, after the pop-up's EAbort, and ">= 2" allows for more than one
  // title report.
  chromium->Navigate(T(Folder() + QStringLiteral("/index.html")));
  ASSERT_TRUE(WaitUntil([&] { return errors.size() >= 2; }));
  EXPECT_THROW(std::rethrow_exception(errors[1]), Exception);
  EXPECT_EQ(ShownWindows(), windowsBefore);  // no window was shown
}

}  // namespace
}  // namespace shell::testing
