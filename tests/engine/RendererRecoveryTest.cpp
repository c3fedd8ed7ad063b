// A renderer process that dies: the page it showed comes back; the same page dying again soon
// after gives the module's own error page, which links to the start page; history and Back keep
// working. The engine's debug address chrome://kill ends the page's renderer process.
#include "engine/EngineFixture.h"

namespace shell::testing {
namespace {

const QString kErrorTitle = QStringLiteral("Не удалось показать страницу");
const QPoint kErrorPageLink(180, 120);  // the centre of the error page's only link

class RendererRecoveryTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    WritePage(QStringLiteral("start.html"),
              Page(QStringLiteral("Start"), {{"a", "href=\"second.html\""}}));
    WritePage(QStringLiteral("second.html"), Page(QStringLiteral("Second"), {}));
  }

  long Count(const QString& title) const { return std::count(titles.begin(), titles.end(), title); }

  // Ends the renderer and waits until the page named title has loaded and painted once more: its
  // own title, then its painted one, both after the kill. (Counting painted titles alone could
  // take a late second report of the page's title before the kill for the reload, and kill again
  // while the first reload is still under way.)
  void KillAndWaitForReload(const QString& title) {
    const auto from = static_cast<std::ptrdiff_t>(titles.size());
    chromium->Navigate(u"chrome://kill");
    ASSERT_TRUE(WaitUntil([&] {
      const auto loaded = std::find(titles.begin() + from, titles.end(), title);
      return loaded != titles.end() &&
             std::find(loaded, titles.end(), title + QStringLiteral(":ready")) != titles.end();
    })) << "the page did not come back";
  }

  void KillAndWaitForErrorPage() {
    chromium->Navigate(u"chrome://kill");
    ASSERT_TRUE(WaitForTitle(kErrorTitle));
  }
};

TEST_F(RendererRecoveryTest, ThePageIsReloadedThenTheErrorPageLeadsToTheStartPage) {
  Open(QStringLiteral("start.html"), QStringLiteral("Start"));
  ASSERT_NO_FATAL_FAILURE(KillAndWaitForReload(QStringLiteral("Start")));
  const std::vector<TBrowseEvent> reloads = BrowsesTo(FileUrl(QStringLiteral("start.html")));
  ASSERT_EQ(reloads.size(), 2u);  // the first load and the reload
  EXPECT_EQ(reloads[1].navType, TCefHandlerNavtype::Reload);
  EXPECT_FALSE(chromium->Browser()->CanGoBack());

  ASSERT_NO_FATAL_FAILURE(KillAndWaitForErrorPage());
  // The module's own page is no navigation of the content: the shell is not asked about it.
  EXPECT_EQ(BrowsesTo(FileUrl(QStringLiteral("start.html"))).size(), 2u);
  EXPECT_TRUE(std::none_of(browses.begin(), browses.end(), [](const TBrowseEvent& e) {
    return e.url.startsWith(QStringLiteral("data:"));
  }));
  EXPECT_TRUE(chromium->Browser()->CanGoBack());

  const std::size_t asked = BrowsesTo(FileUrl(QStringLiteral("start.html"))).size();
  ASSERT_TRUE(ClickUntil(kErrorPageLink, [&] {
    return BrowsesTo(FileUrl(QStringLiteral("start.html"))).size() > asked;
  }));
  ASSERT_TRUE(WaitForTitle(QStringLiteral("Start:ready")));
  EXPECT_EQ(ViewUrl(), FileUrl(QStringLiteral("start.html")));
  EXPECT_EQ(BrowsesTo(FileUrl(QStringLiteral("start.html"))).size(), 3u);

  chromium->Browser()->GoBack();
  ASSERT_TRUE(WaitForTitle(kErrorTitle));
  chromium->Browser()->GoBack();
  ASSERT_TRUE(WaitForTitle(QStringLiteral("Start:ready")));
  EXPECT_TRUE(errors.empty());
}

TEST_F(RendererRecoveryTest, EachPageGetsItsOwnReload) {
  Open(QStringLiteral("start.html"), QStringLiteral("Start"));
  ASSERT_NO_FATAL_FAILURE(KillAndWaitForReload(QStringLiteral("Start")));
  Click(0);
  ASSERT_TRUE(WaitForTitle(QStringLiteral("Second:ready")));
  // Another page than the one that died last: it is reloaded, not given up.
  ASSERT_NO_FATAL_FAILURE(KillAndWaitForReload(QStringLiteral("Second")));
  EXPECT_EQ(ViewUrl(), FileUrl(QStringLiteral("second.html")));
  ASSERT_NO_FATAL_FAILURE(KillAndWaitForErrorPage());
  chromium->Browser()->GoBack();
  ASSERT_TRUE(WaitForTitle(QStringLiteral("Second:ready")));
  chromium->Browser()->GoBack();
  ASSERT_TRUE(WaitForTitle(QStringLiteral("Start:ready")));
  EXPECT_FALSE(chromium->Browser()->CanGoBack());
}

// The error page itself comes back when its renderer dies, like any page.
TEST_F(RendererRecoveryTest, TheErrorPageIsReloadedToo) {
  Open(QStringLiteral("start.html"), QStringLiteral("Start"));
  ASSERT_NO_FATAL_FAILURE(KillAndWaitForReload(QStringLiteral("Start")));
  ASSERT_NO_FATAL_FAILURE(KillAndWaitForErrorPage());
  const long shown = Count(kErrorTitle);
  chromium->Navigate(u"chrome://kill");
  ASSERT_TRUE(WaitUntil([&] { return Count(kErrorTitle) > shown; }));
  const std::size_t asked = BrowsesTo(FileUrl(QStringLiteral("start.html"))).size();
  ASSERT_TRUE(ClickUntil(kErrorPageLink, [&] {
    return BrowsesTo(FileUrl(QStringLiteral("start.html"))).size() > asked;
  }));
  ASSERT_TRUE(WaitForTitle(QStringLiteral("Start:ready")));
}

}  // namespace
}  // namespace shell::testing
