// Titles as the page gives them, and handlers that throw.
#include "engine/EngineFixture.h"

namespace shell::testing {
namespace {

using TitleTest = EngineTest;
using HandlerErrorTest = EngineTest;

TEST_F(TitleTest, CarriesThePagesOwnTitle) {
  WritePage(QStringLiteral("index.html"),
            QStringLiteral("<html><head><meta charset=\"utf-8\"><title>Диск: «Старт»</title>"
                           "</head><body>x</body></html>"));
  chromium->Navigate(T(Folder() + QStringLiteral("/index.html")));
  ASSERT_TRUE(WaitForTitle(QStringLiteral("Диск: «Старт»")));
  for (const QString& title : titles) EXPECT_NE(title, QStringLiteral("index.html"));
}

TEST_F(TitleTest, EmptyForAPageWithoutTitleNeverTheAddress) {
  WritePage(QStringLiteral("titled.html"),
            QStringLiteral("<title>Titled</title><a href=\"untitled.html\">x</a>"));
  WritePage(QStringLiteral("untitled.html"),
            QStringLiteral("<body><script>addEventListener('load', function () {"
                           "setTimeout(function () { document.title = 'later'; }, 200); });"
                           "</script>no title</body>"));
  chromium->Navigate(T(Folder() + QStringLiteral("/titled.html")));
  ASSERT_TRUE(WaitForTitle(QStringLiteral("Titled")));
  titles.clear();
  chromium->Navigate(T(Folder() + QStringLiteral("/untitled.html")));
  // The page's script gives it a title later; until then its title is empty.
  ASSERT_TRUE(WaitForTitle(QStringLiteral("later")));
  ASSERT_GE(titles.size(), 2u);
  EXPECT_EQ(titles[titles.size() - 2], QString());
  for (const QString& title : titles) EXPECT_FALSE(title.contains(QStringLiteral("untitled")));
}

TEST_F(HandlerErrorTest, ThrownFromBeforeBrowseReachesTheHandlerAndResultHolds) {
  WritePage(QStringLiteral("index.html"),
            Page(QStringLiteral("Index"), {{"a", "href=\"page2.html\" onclick=\"startTicks()\""}},
                 kTicks));
  WritePage(QStringLiteral("page2.html"), Page(QStringLiteral("Two"), {}));
  Open(QStringLiteral("index.html"), QStringLiteral("Index"));
  chromium->OnBeforeBrowse = [](void*, ICefBrowser*, ICefFrame*, const ICefRequest& request,
                                TCefHandlerNavtype, bool, bool& Result) {
    Result = true;
    throw EConvertError(u"bad link " + request.GetUrl());
  };
  Click(0);
  ASSERT_TRUE(WaitUntil([&] { return !errors.empty(); }));
  ASSERT_EQ(errors.size(), 1u);
  try {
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
  chromium->OnBeforeMenu = [](void*, ICefBrowser*, const TCefMenuInfo&, bool&) {
    throw std::runtime_error("menu failed");
  };
  Click(0, Qt::RightButton);
  ASSERT_TRUE(WaitUntil([&] { return OpenMenu() != nullptr; }));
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
  const auto windowsBefore = QApplication::topLevelWidgets().size();
  Click(0);
  ASSERT_TRUE(WaitUntil([&] { return !errors.empty(); }));
  EXPECT_THROW(std::rethrow_exception(errors[0]), EAbort);
  chromium->Navigate(T(Folder() + QStringLiteral("/index.html")));
  ASSERT_TRUE(WaitUntil([&] { return errors.size() >= 2; }));
  EXPECT_THROW(std::rethrow_exception(errors[1]), Exception);
  EXPECT_EQ(QApplication::topLevelWidgets().size(), windowsBefore);
}

}  // namespace
}  // namespace shell::testing
