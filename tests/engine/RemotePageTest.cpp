// A page served over http cannot make the shell see a file:// navigation or pop-up: Chromium
// refuses these before asking. The same page loaded from a local file does reach the shell,
// which shows that each attempt really is made.
#include "engine/EngineFixture.h"
#include "engine/HttpServer.h"

namespace shell::testing {
namespace {

struct TAttempt {
  const char* name;
  TBlock block;   // clicked; empty tag: the attempt runs as the page loads
  QString extra;  // markup after the blocks
  bool popup;     // the local page reaches OnBeforePopup rather than OnBeforeBrowse
};

void PrintTo(const TAttempt& attempt, std::ostream* out) {
  *out << attempt.name;
}

// %TARGET% stands for the file:// address of a local page.
const TAttempt kAttempts[] = {
    {"LinkClick", {"a", "href=\"%TARGET%\""}, {}, false},
    {"FragmentLinkClick", {"a", "href=\"%TARGET%#programs/setup.exe\""}, {}, false},
    {"LocationHref", {"div", "onclick=\"location.href = '%TARGET%'\""}, {}, false},
    {"WindowOpen", {"div", "onclick=\"window.open('%TARGET%')\""}, {}, true},
    {"TargetBlank", {"a", "href=\"%TARGET%\" target=\"_blank\""}, {}, true},
    {"Iframe", {"div", ""}, "<iframe src=\"%TARGET%\"></iframe>", false},
};

class RemotePageTest : public EngineTest,
                       public ::testing::WithParamInterface<std::tuple<TAttempt, bool>> {
 protected:
  bool Remote() const { return std::get<1>(GetParam()); }
  const TAttempt& Attempt() const { return std::get<0>(GetParam()); }
};

TEST_P(RemotePageTest, FileTargetsReachTheShellOnlyFromLocalPages) {
  const QString target = FileUrl(QStringLiteral("secret.html"));
  WritePage(QStringLiteral("secret.html"), Page(QStringLiteral("Secret"), {}));
  TBlock block = Attempt().block;
  block.attributes.replace(QStringLiteral("%TARGET%"), target);
  QString extra = Attempt().extra;
  extra.replace(QStringLiteral("%TARGET%"), target);
  // A right-click on block 1 follows every attempt, and its event shows that the page has
  // handled the attempt (the engine refuses these at once, in the page's own process).
  const QString html =
      Page(QStringLiteral("Attempt"), {block, {"a", "href=\"/after\""}}, {}, extra);

  THttpServer server;
  server.AddPage("/index.html", html.toUtf8());
  if (Remote()) {
    chromium->Navigate(T(server.Url(QStringLiteral("/index.html"))));
    ASSERT_TRUE(WaitForTitle(QStringLiteral("Attempt:ready")));
  } else {
    WritePage(QStringLiteral("index.html"), html);
    Open(QStringLiteral("index.html"), QStringLiteral("Attempt"));
  }
  cancelBrowse = [](const TBrowseEvent&) { return true; };  // never leave the page
  popupResult = true;
  menuResult = true;
  if (!block.tag.isEmpty() && !block.attributes.isEmpty()) Click(0);
  Click(1, Qt::RightButton);
  ASSERT_TRUE(WaitUntil([&] { return !menus.empty(); }));
  if (!Remote()) {
    ASSERT_TRUE(WaitUntil([&] {
      return !popups.empty() || std::any_of(browses.begin(), browses.end(), [&](const auto& e) {
        return e.url.startsWith(target);
      });
    }));
  }

  const auto fileEvents = std::count_if(browses.begin(), browses.end(), [](const TBrowseEvent& e) {
    return e.url.startsWith(QStringLiteral("file:")) &&
           !e.url.endsWith(QStringLiteral("/index.html"));
  });
  const auto filePopups = std::count_if(popups.begin(), popups.end(), [](const QString& url) {
    return url.startsWith(QStringLiteral("file:"));
  });
  if (Remote()) {
    EXPECT_EQ(fileEvents, 0);
    EXPECT_EQ(filePopups, 0);
  } else {
    EXPECT_EQ(Attempt().popup ? filePopups : fileEvents, 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Attempts, RemotePageTest,
                         ::testing::Combine(::testing::ValuesIn(kAttempts), ::testing::Bool()),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) ? "FromHttp" : "FromFile");
                         });

}  // namespace
}  // namespace shell::testing
