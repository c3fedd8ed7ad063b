// What a page may hand to the desktop. A page that is not local gets one address per user
// gesture, and only http, https and mailto; a local page keeps every pop-up and every address.
// Each case ends with a marker that a remote page may hand over (a click opening one more
// pop-up, or a mailto: link), so the events the case expects have all arrived when it arrives.
#include "engine/EngineFixture.h"
#include "engine/HttpServer.h"

namespace shell::testing {
namespace {

struct THandOffCase {
  const char* name;
  QString clicked;  // attributes of block 0, clicked once; empty: nothing is clicked
  QString script;   // runs as the page loads
  // Expected pop-up and hand-off addresses before the marker; "%S" is the server's address.
  std::vector<QString> remotePopups, remoteExternals;
  std::vector<QString> localPopups, localExternals;
};

void PrintTo(const THandOffCase& c, std::ostream* out) {
  *out << c.name;
}

std::vector<QString> Times(int count, const QString& url) {
  return std::vector<QString>(static_cast<std::size_t>(count), url);
}

// Attempts that call `step` count times, 50 ms apart, then set the title "done".
QString Repeated(const QString& step, int count) {
  return QStringLiteral(
             "var n = 0; var t = setInterval(function () { %1; if (++n === %2) {"
             " clearInterval(t); document.title = 'done'; } }, 50);")
      .arg(step)
      .arg(count);
}

const QString kOpen = QStringLiteral("window.open('%S/a')");

const THandOffCase kCases[] = {
    {"TimerOpensWithoutGesture",
     {},
     Repeated(kOpen, 10),
     {},
     {},
     Times(10, QStringLiteral("%S/a")),
     {}},
    {"ClickOpensThree",
     QStringLiteral("onclick=\"window.open('%S/a'); window.open('%S/b');"
                    " window.open('mailto:x@example.org'); document.title = 'done'\""),
     {},
     {QStringLiteral("%S/a")},
     {},
     {QStringLiteral("%S/a"), QStringLiteral("%S/b"), QStringLiteral("mailto:x@example.org")},
     {}},
    {"ClickStartsATimerOfPopups",
     QStringLiteral("onclick=\"%1\"").arg(Repeated(kOpen, 10)),
     {},
     {QStringLiteral("%S/a")},
     {},
     Times(10, QStringLiteral("%S/a")),
     {}},
    {"ClickOpensCustomScheme",
     QStringLiteral("onclick=\"window.open('zzz-handler:popup'); document.title = 'done'\""),
     {},
     {},
     {},
     {QStringLiteral("zzz-handler:popup")},
     {}},
    {"ClickOpensEmptyAddress",
     QStringLiteral("onclick=\"window.open(''); document.title = 'done'\""),
     {},
     {},
     {},
     {QStringLiteral("about:blank#blocked")},  // the engine's own address for an empty one
     {}},
    {"CustomSchemeLink",
     QStringLiteral("href=\"zzz-handler:link\" onclick=\"document.title = 'done'\""),
     {},
     {},
     {},
     {},
     {QStringLiteral("zzz-handler:link")}},
    {"CustomSchemeByScriptOnClick",
     QStringLiteral("onclick=\"location.href = 'zzz-handler:script'; document.title = 'done'\""),
     {},
     {},
     {},
     {},
     {QStringLiteral("zzz-handler:script")}},
    {"MailtoLink",
     QStringLiteral("href=\"mailto:a@example.org\" onclick=\"document.title = 'done'\""),
     {},
     {},
     {QStringLiteral("mailto:a@example.org")},
     {},
     {QStringLiteral("mailto:a@example.org")}},
    // Without the user's activation the engine asks about no such address, local or not.
    {"CustomSchemeAndMailtoByTimer",
     {},
     Repeated(QStringLiteral("location.href = (n % 2 ? 'mailto:t@example.org' : 'zzz-handler:t')"),
              6),
     {},
     {},
     {},
     {}},
};

class HandOffRulesTest : public EngineTest,
                         public ::testing::WithParamInterface<std::tuple<THandOffCase, bool>> {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    SetCefExternalProtocolHandler([this](TChromium& view, const TString& url) {
      EXPECT_EQ(&view, chromium);
      externals.push_back(Q(url));
    });
  }
  void TearDown() override {
    SetCefExternalProtocolHandler(nullptr);
    EngineTest::TearDown();
  }

  std::vector<QString> Expand(const std::vector<QString>& urls) const {
    std::vector<QString> expanded;
    expanded.reserve(urls.size());
    for (QString url : urls) expanded.push_back(url.replace(QStringLiteral("%S"), server.Url({})));
    return expanded;
  }

  THttpServer server;
  std::vector<QString> externals;
};

TEST_P(HandOffRulesTest, PopupsAndExternalAddresses) {
  const auto& [c, remote] = GetParam();
  const QString base = server.Url({});
  QString clicked = c.clicked;
  // The page's own attempts start once it has loaded, as a page's later timers do.
  QString script = c.script.isEmpty() ? QString()
                                      : QStringLiteral(
                                            "addEventListener('load', function () {"
                                            " setTimeout(function () { %1 }, 200); });")
                                            .arg(c.script);
  clicked.replace(QStringLiteral("%S"), base);
  script.replace(QStringLiteral("%S"), base);
  const QString marker = c.remotePopups.empty() && c.localPopups.empty()
                             ? QStringLiteral("href=\"mailto:marker@example.org\"")
                             : QStringLiteral("onclick=\"window.open('%1/marker')\"").arg(base);
  const QString html = Page(QStringLiteral("Attempt"),
                            {{clicked.startsWith(QStringLiteral("href")) ? "a" : "div", clicked},
                             {marker.startsWith(QStringLiteral("href")) ? "a" : "div", marker}},
                            script);
  if (remote) {
    server.AddPage("/index.html", html.toUtf8());
    chromium->Navigate(T(server.Url(QStringLiteral("/index.html"))));
  } else {
    WritePage(QStringLiteral("index.html"), html);
    chromium->Navigate(T(Folder() + QStringLiteral("/index.html")));
  }
  const auto seen = [&](const QString& title) {
    return std::find(titles.begin(), titles.end(), title) != titles.end();
  };
  // A page busy with its own attempts may paint late: its end of them says it has loaded.
  ASSERT_TRUE(WaitUntil([&] {
    return seen(QStringLiteral("done")) || seen(QStringLiteral("Attempt:ready"));
  })) << ::testing::PrintToString(titles);
  if (!clicked.isEmpty()) Click(0);
  ASSERT_TRUE(WaitUntil([&] { return seen(QStringLiteral("done")); }))
      << ::testing::PrintToString(titles);

  Click(1);
  std::vector<QString> wantPopups = Expand(remote ? c.remotePopups : c.localPopups);
  std::vector<QString> wantExternals = Expand(remote ? c.remoteExternals : c.localExternals);
  if (marker.startsWith(QStringLiteral("href"))) {
    wantExternals.push_back(QStringLiteral("mailto:marker@example.org"));
    ASSERT_TRUE(WaitUntil([&] { return externals.size() >= wantExternals.size(); }))
        << externals.size();
  } else {
    wantPopups.push_back(base + QStringLiteral("/marker"));
    ASSERT_TRUE(WaitUntil([&] {
      return std::find(popups.begin(), popups.end(), wantPopups.back()) != popups.end();
    }));
  }
  EXPECT_EQ(popups, wantPopups);
  EXPECT_EQ(externals, wantExternals);
  EXPECT_TRUE(errors.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, HandOffRulesTest,
                         ::testing::Combine(::testing::ValuesIn(kCases), ::testing::Bool()),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) ? "FromHttp" : "FromFile");
                         });

}  // namespace
}  // namespace shell::testing
