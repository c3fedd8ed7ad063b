// New-window requests and right-clicks reach the shell; no window is ever made, and the engine's
// own menu opens only when the handler leaves Result false.
#include "app/QtTranslations.h"
#include "engine/EngineFixture.h"

namespace shell::testing {
namespace {

using PopupTest = EngineTest;
using MenuTest = EngineTest;

// One pop-up request: the block written into index.html, whose click makes the request, and the
// address the engine should report. That address is resolved against the page's own address before
// it is compared.
struct TPopupCase {
  const char* name;
  TBlock block;
  const char* target;  // the requested address, relative to the page
};

// gtest looks this overload up in the parameter's namespace to print a case in test names and
// failure messages, so only the short case name appears rather than the struct's raw bytes.
void PrintTo(const TPopupCase& c, std::ostream* out) {
  *out << c.name;
}

class PopupRequestTest : public EngineTest, public ::testing::WithParamInterface<TPopupCase> {};

TEST_P(PopupRequestTest, RaisesOnBeforePopupAndMakesNoWindow) {
  WritePage(QStringLiteral("index.html"), Page(QStringLiteral("Index"), {GetParam().block}));
  WritePage(QStringLiteral("popup.html"), Page(QStringLiteral("Popup"), {}));
  Open(QStringLiteral("index.html"), QStringLiteral("Index"));
  // Taken once the page is open, so only a window made by the click could change the count.
  const auto windowsBefore = ShownWindows();
  // Opening index.html recorded browse events of its own; clearing them makes the later empty
  // check concern the click alone.
  browses.clear();

  Click(0);  // Result stays false, and still no window opens
  // The request arrives asynchronously after the click, so the test polls until the handler has
  // recorded it.
  ASSERT_TRUE(WaitUntil([&] { return !popups.empty(); }));
  const QUrl page(FileUrl(QStringLiteral("index.html")));
  const QString target =
      page.resolved(QUrl(QString::fromUtf8(GetParam().target))).toString(QUrl::FullyEncoded);
  // Exactly one event is expected: a single click must not report the request twice.
  EXPECT_EQ(popups, std::vector<QString>{target});
  EXPECT_TRUE(browses.empty());
  EXPECT_EQ(ShownWindows(), windowsBefore);  // no window was shown
  EXPECT_EQ(ViewUrl(), FileUrl(QStringLiteral("index.html")));
}

// The lambda names each instance after its case. The cases cover a target="_blank" link,
// window.open with and without a features string, and a fragment-only link.
INSTANTIATE_TEST_SUITE_P(
    Requests, PopupRequestTest,
    ::testing::Values(
        TPopupCase{"TargetBlank", {"a", "href=\"popup.html\" target=\"_blank\""}, "popup.html"},
        TPopupCase{"WindowOpen", {"div", "onclick=\"window.open('popup.html')\""}, "popup.html"},
        TPopupCase{"WindowOpenWithFeatures",
                   {"div", "onclick=\"window.open('popup.html', 'w', 'width=300,height=200')\""},
                   "popup.html"},
        TPopupCase{"FragmentTargetBlank",
                   {"a", "href=\"#programs/setup.exe\" target=\"_blank\""},
                   "#programs/setup.exe"}),
    [](const auto& info) { return std::string(info.param.name); });

// With Result true, the handler loads the requested address into the existing view itself. The
// page becomes a new history entry, which is why Back becomes possible.
TEST_F(PopupTest, HandlerMayLoadTheTargetInTheSameView) {
  WritePage(QStringLiteral("index.html"),
            Page(QStringLiteral("Index"), {{"a", "href=\"popup.html\" target=\"_blank\""}}));
  WritePage(QStringLiteral("popup.html"), Page(QStringLiteral("Popup"), {}));
  Open(QStringLiteral("index.html"), QStringLiteral("Index"));
  popupResult = true;
  onPopup = [this](const TString& url) { chromium->Navigate(url); };
  Click(0);
  // The ":ready" title confirms that popup.html has finished loading in this same view.
  ASSERT_TRUE(WaitForTitle(QStringLiteral("Popup:ready")));
  EXPECT_EQ(ViewUrl(), FileUrl(QStringLiteral("popup.html")));
  EXPECT_TRUE(chromium->Browser()->CanGoBack());
}

TEST_F(MenuTest, RightClickGivesTheLinkAndTheScreenPoint) {
  WritePage(QStringLiteral("index.html"),
            Page(QStringLiteral("Index"), {{"a", "href=\"files/doc%20one.txt\""}, {"div", ""}}));
  Open(QStringLiteral("index.html"), QStringLiteral("Index"));
  menuResult = true;

  Click(0, Qt::RightButton);
  ASSERT_TRUE(WaitUntil([&] { return menus.size() == 1; }));
  EXPECT_EQ(menus[0].link, FileUrl(QStringLiteral("files/doc one.txt")));
  // The point is reported in global screen coordinates: the clicked point of block 0 mapped from
  // the render widget.
  EXPECT_EQ(menus[0].screen, RenderWidget()->mapToGlobal(BlockPoint(0)));

  // A point away from every block, so the right-click lands on the page background and carries no
  // link.
  const QPoint background(600, 500);
  QTest::mouseClick(RenderWidget(), Qt::RightButton, Qt::NoModifier, background);
  ASSERT_TRUE(WaitUntil([&] { return menus.size() == 2; }));
  EXPECT_EQ(menus[1].link, QString());
  EXPECT_EQ(menus[1].screen, RenderWidget()->mapToGlobal(background));

  Click(1, Qt::RightButton);  // a block that is not a link
  ASSERT_TRUE(WaitUntil([&] { return menus.size() == 3; }));
  EXPECT_EQ(menus[2].link, QString());
  EXPECT_EQ(OpenMenu(), nullptr);  // Result true: the engine showed none of its menus
}

// menuResult keeps its default of false here, so the handler is still called once and the engine
// then opens its own menu.
TEST_F(MenuTest, ResultFalseOpensTheEngineMenu) {
  WritePage(QStringLiteral("index.html"),
            Page(QStringLiteral("Index"), {{"a", "href=\"page2.html\""}}));
  Open(QStringLiteral("index.html"), QStringLiteral("Index"));
  Click(0, Qt::RightButton);
  ASSERT_TRUE(WaitUntil([&] { return OpenMenu() != nullptr; }));
  ASSERT_EQ(menus.size(), 1u);
  EXPECT_FALSE(OpenMenu()->actions().isEmpty());
  // The menu is closed and its disappearance awaited, so it does not outlive the test.
  OpenMenu()->close();
  EXPECT_TRUE(WaitUntil([&] { return OpenMenu() == nullptr; }));
}

// The engine's own menu speaks the user's language once Qt's translations are installed.
TEST_F(MenuTest, TheEngineMenuIsInTheLanguageOfTheTranslations) {
  QObject translations;
  // A Russian locale is used so that the check can look for the translated word and also require
  // that the English one is absent.
  InstallQtTranslations(translations, QLocale(QLocale::Russian, QLocale::Russia));
  WritePage(QStringLiteral("index.html"), Page(QStringLiteral("Index"), {}));
  Open(QStringLiteral("index.html"), QStringLiteral("Index"));
  // The page has no blocks, so this point is plain background.
  QTest::mouseClick(RenderWidget(), Qt::RightButton, Qt::NoModifier, QPoint(300, 400));
  ASSERT_TRUE(WaitUntil([&] { return OpenMenu() != nullptr; }));
  QStringList texts;
  // Separators have no text. Qt marks accelerator keys with '&', so "&Back" is compared as "Back".
  for (QAction* action : OpenMenu()->actions())
    if (!action->isSeparator()) texts << action->text().remove('&');
  EXPECT_TRUE(texts.contains(QStringLiteral("Назад"))) << texts.join(", ").toStdString();
  EXPECT_FALSE(texts.contains(QStringLiteral("Back")));
  OpenMenu()->close();
  EXPECT_TRUE(WaitUntil([&] { return OpenMenu() == nullptr; }));
}

}  // namespace
}  // namespace shell::testing
