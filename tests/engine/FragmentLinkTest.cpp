// Same-document fragment navigations: Chromium does not ask before them, the module does, once
// the page's own handlers have had their say.
#include <QDialog>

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

  // The click starts the ticks again, and the first of them may come before the title is looked at.
  const std::size_t shown = titles.size();
  Click(0);
  ASSERT_TRUE(WaitForTitleAfter(shown, QStringLiteral("hash #programs/setup.exe 3 undefined")));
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

// The page lists every fragment it reached (each hashchange event's own, since the events come
// after the navigations), and its history length, in its title.
const QString kHashes = QStringLiteral(
    "var hashes = []; addEventListener('hashchange', function (e) {"
    "  hashes.push(e.newURL.substring(e.newURL.indexOf('#')));"
    "  document.title = 'hashes ' + hashes.join(',') + ' ' + history.length; });");

// The shell's rule in small: a fragment naming a program is taken over, anything else goes ahead.
bool TakesOverPrograms(const TBrowseEvent& event) {
  return event.url.endsWith(QStringLiteral(".exe"));
}

const char* const kPixel =
    "data:image/gif;base64,R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7";

enum class TActivation { Click, TabThenEnter };

// Block 0 is inert, block 1 is the subject, block 2 the link "#after" that every case clicks last:
// its round trip comes after anything the subject could have caused, so the events and fragments
// seen by then are all that the subject did.
struct TOrdering {
  const char* name;
  TBlock subject;
  const char* script = "";
  const char* extra = "";
  TActivation activation = TActivation::Click;
  bool cancelConfirm = false;      // answer the page's confirm() with Cancel
  std::vector<const char*> asked;  // fragments raised in OnBeforeBrowse before "#after"
  TCefHandlerNavtype navType = TCefHandlerNavtype::LinkClicked;  // of the first one
  const char* title;  // the page's hashes and history length at the end
};

void PrintTo(const TOrdering& ordering, std::ostream* out) {
  *out << ordering.name;
}

const TOrdering kOrderings[] = {
    {"ReturnFalse",
     {"a", "href=\"#programs/setup.exe\" onclick=\"return false\""},
     "",
     "",
     TActivation::Click,
     false,
     {},
     TCefHandlerNavtype::LinkClicked,
     "hashes #after 2"},
    {"PreventDefaultInAListener",
     {"a", "id=\"subject\" href=\"#programs/setup.exe\""},
     "document.getElementById('subject').addEventListener('click', function (e) {"
     "  e.preventDefault(); });",
     "",
     TActivation::Click,
     false,
     {},
     TCefHandlerNavtype::LinkClicked,
     "hashes #after 2"},
    {"ConfirmAnsweredCancel",
     {"a", "href=\"#programs/setup.exe\" onclick=\"return confirm('Установить?')\""},
     "",
     "",
     TActivation::Click,
     true,
     {},
     TCefHandlerNavtype::LinkClicked,
     "hashes #after 2"},
    {"AskedAfterTheHandlerRan",  // the handler changes the address that the click then follows
     {"a", "href=\"#programs/setup.exe\" onclick=\"this.setAttribute('href', '#changed')\""},
     "",
     "",
     TActivation::Click,
     false,
     {"#changed"},
     TCefHandlerNavtype::LinkClicked,
     "hashes #changed,#after 3"},
    {"EnterOnALink",
     {"a", "href=\"#programs/setup.exe\""},
     "",
     "",
     TActivation::TabThenEnter,
     false,
     {"#programs/setup.exe"},
     TCefHandlerNavtype::LinkClicked,
     "hashes #after 2"},
    {"AreaOfAnImageMap",
     {"span", "",
      QStringLiteral("<img usemap=\"#menu\" style=\"width:400px;height:50px\" src=\"%1\">")
          .arg(QLatin1String(kPixel))},
     "",
     "<map name=\"menu\"><area shape=\"rect\" coords=\"0,0,400,50\" "
     "href=\"#programs/setup.exe\"></map>",
     TActivation::Click,
     false,
     {"#programs/setup.exe"},
     TCefHandlerNavtype::LinkClicked,
     "hashes #after 2"},
    {"LocationHash",
     {"div", "onclick=\"location.hash = 'programs/setup.exe'\""},
     "",
     "",
     TActivation::Click,
     false,
     {"#programs/setup.exe"},
     TCefHandlerNavtype::Other,
     "hashes #after 2"},
    {"LocationAssign",
     {"div", "onclick=\"location.assign('#part')\""},
     "",
     "",
     TActivation::Click,
     false,
     {"#part"},
     TCefHandlerNavtype::Other,
     "hashes #part,#after 3"},
    {"StrayPercentNavigatesAsTheEngineDoes",
     {"a", "href=\"#abc%zz\""},
     "",
     "",
     TActivation::Click,
     false,
     {"#abc%25zz"},
     TCefHandlerNavtype::LinkClicked,
     "hashes #abc%zz,#after 3"},
};

class FragmentOrderingTest : public EngineTest, public ::testing::WithParamInterface<TOrdering> {
 protected:
  // Answers the next modal dialog (the page's confirm) with Cancel, as the user would.
  void CancelNextDialog() {
    auto* timer = new QTimer(host.get());
    QObject::connect(timer, &QTimer::timeout, timer, [timer] {
      if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
        dialog->reject();
        timer->deleteLater();
      }
    });
    timer->start(20);
  }
};

TEST_P(FragmentOrderingTest, AskedExactlyWhenTheDefaultActionTakesPlace) {
  const TOrdering& c = GetParam();
  WritePage(QStringLiteral("index.html"),
            Page(QStringLiteral("Index"), {{"div", ""}, c.subject, {"a", "href=\"#after\""}},
                 kHashes + QString::fromUtf8(c.script), QString::fromUtf8(c.extra)));
  Open(QStringLiteral("index.html"), QStringLiteral("Index"));
  browses.clear();
  cancelBrowse = TakesOverPrograms;
  if (c.cancelConfirm) CancelNextDialog();

  if (c.activation == TActivation::Click) {
    Click(1);
  } else {
    Click(0);  // the page takes the focus; Tab then moves it to the subject
    QTest::keyClick(RenderWidget(), Qt::Key_Tab);
    QTest::keyClick(RenderWidget(), Qt::Key_Return);
  }
  Click(2);
  ASSERT_TRUE(WaitForTitle(QString::fromUtf8(c.title)))
      << (titles.empty() ? std::string() : titles.back().toStdString());

  const QString page = FileUrl(QStringLiteral("index.html"));
  std::vector<QString> expected;
  for (const char* fragment : c.asked) expected.push_back(page + QString::fromUtf8(fragment));
  expected.push_back(page + QStringLiteral("#after"));
  std::vector<QString> seen;
  for (const TBrowseEvent& event : browses) seen.push_back(event.url);
  EXPECT_EQ(seen, expected);
  if (!c.asked.empty() && !browses.empty()) {
    EXPECT_EQ(browses[0].navType, c.navType);
    EXPECT_TRUE(browses[0].isMain);
  }
  EXPECT_EQ(ViewUrl(), page + QStringLiteral("#after"));
}

INSTANTIATE_TEST_SUITE_P(FragmentOrderings, FragmentOrderingTest, ::testing::ValuesIn(kOrderings),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FragmentLinkTest, HandlerThatNavigatesElsewhereSupersedesTheFragment) {
  // As with a link to another document, the handler's own navigation is the one that happens.
  WritePage(QStringLiteral("index.html"),
            Page(QStringLiteral("Index"),
                 {{"a", "href=\"#programs/setup.exe\" onclick=\"location.href = 'page2.html'\""}}));
  WritePage(QStringLiteral("page2.html"), Page(QStringLiteral("Two"), {}));
  Open(QStringLiteral("index.html"), QStringLiteral("Index"));
  browses.clear();
  cancelBrowse = TakesOverPrograms;
  Click(0);
  ASSERT_TRUE(WaitForTitle(QStringLiteral("Two:ready")));
  ASSERT_EQ(browses.size(), 1u);
  EXPECT_EQ(browses[0].url, FileUrl(QStringLiteral("page2.html")));
  EXPECT_EQ(ViewUrl(), FileUrl(QStringLiteral("page2.html")));
}

TEST_F(FragmentLinkTest, NavigateToTheDocumentsOwnFragmentIsAskedFirst) {
  WritePage(QStringLiteral("index.html"), Page(QStringLiteral("Index"), {}, kHashes));
  Open(QStringLiteral("index.html"), QStringLiteral("Index"));
  const QString page = FileUrl(QStringLiteral("index.html"));
  browses.clear();
  cancelBrowse = TakesOverPrograms;

  chromium->Navigate(T(page + QStringLiteral("#programs/setup.exe")));
  ASSERT_TRUE(WaitUntil([&] { return !browses.empty(); }));
  EXPECT_EQ(browses[0].url, page + QStringLiteral("#programs/setup.exe"));
  EXPECT_TRUE(browses[0].isMain);
  EXPECT_EQ(browses[0].navType, TCefHandlerNavtype::Other);

  // Allowed, the next one navigates; the history shows that the first one did not.
  chromium->Navigate(T(page + QStringLiteral("#second")));
  ASSERT_TRUE(WaitForTitle(QStringLiteral("hashes #second 2")));
  ASSERT_EQ(browses.size(), 2u);
  EXPECT_EQ(browses[1].url, page + QStringLiteral("#second"));
  EXPECT_EQ(browses[1].navType, TCefHandlerNavtype::Other);
  EXPECT_EQ(ViewUrl(), page + QStringLiteral("#second"));
  EXPECT_TRUE(chromium->Browser()->CanGoBack());
}

// A frame's fragment links are asked like the main frame's, reported as not the main frame. The
// frame tells its fragments to the top document, which shows them in its title.
struct TFrameLayout {
  const char* name;
  const char* top;
};

void PrintTo(const TFrameLayout& layout, std::ostream* out) {
  *out << layout.name;
}

const TFrameLayout kFrameLayouts[] = {
    {"Iframe",
     "<!DOCTYPE html><html><head><style>body{margin:0}</style></head><body>"
     "<iframe src=\"frame.html\" style=\"border:0;width:400px;height:200px\"></iframe>"
     "%1</body></html>"},
    {"Frameset",
     "<!DOCTYPE html><html><head>%1</head><frameset rows=\"*\" border=\"0\">"
     "<frame src=\"frame.html\"></frameset></html>"},
};

const QString kFrameTitle = QStringLiteral(
    "<script>addEventListener('message', function (e) { document.title = e.data; });</script>");

class FragmentFrameTest : public EngineTest, public ::testing::WithParamInterface<TFrameLayout> {};

TEST_P(FragmentFrameTest, LinksOfFramesAreAskedAsNotTheMainFrame) {
  WritePage(QStringLiteral("index.html"), QString::fromUtf8(GetParam().top).arg(kFrameTitle));
  WritePage(QStringLiteral("frame.html"),
            Page(QStringLiteral("Frame"),
                 {{"a", "href=\"#programs/setup.exe\""}, {"a", "href=\"#inframe\""}},
                 "var hashes = []; addEventListener('hashchange', function (e) {"
                 "  hashes.push(e.newURL.substring(e.newURL.indexOf('#')));"
                 "  parent.postMessage('frame ' + hashes.join(','), "
                 "'*'); }); addEventListener('load', function () {"
                 "  parent.postMessage('frame loaded', '*'); });"));
  chromium->Navigate(T(Folder() + QStringLiteral("/index.html")));
  ASSERT_TRUE(WaitForTitle(QStringLiteral("frame loaded")));
  browses.clear();
  cancelBrowse = TakesOverPrograms;

  Click(0);
  Click(1);
  ASSERT_TRUE(WaitForTitle(QStringLiteral("frame #inframe")));
  const QString frame = FileUrl(QStringLiteral("frame.html"));
  ASSERT_EQ(browses.size(), 2u);
  EXPECT_EQ(browses[0].url, frame + QStringLiteral("#programs/setup.exe"));
  EXPECT_EQ(browses[1].url, frame + QStringLiteral("#inframe"));
  for (const TBrowseEvent& event : browses) {
    EXPECT_FALSE(event.isMain);
    EXPECT_EQ(event.navType, TCefHandlerNavtype::LinkClicked);
  }
  EXPECT_EQ(ViewUrl(), FileUrl(QStringLiteral("index.html")));
}

INSTANTIATE_TEST_SUITE_P(FragmentFrames, FragmentFrameTest, ::testing::ValuesIn(kFrameLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

// The page's own scripts try to make the module report a fragment that no link of theirs was
// activated for ("#forged", which the module would accept) or an address outside the document.
// Each attack runs as the page loads; then the real link "#real" is clicked and allowed. Its
// round trip through the module comes after anything the attack could have sent, so the one
// event seen must be the click's.
struct TForgery {
  const char* name;
  const char* script;
  const char* pageQt = "undefined";  // typeof qt in the page's world
};

void PrintTo(const TForgery& forgery, std::ostream* out) {
  *out << forgery.name;
}

// forged(href): a request of the module's link script, in the channel's message format.
const QString kForge = QStringLiteral(
    "function forged(href) { return JSON.stringify({type: 6, id: 'x.1', object: "
    "'cefFragmentBridge', method: 'beforeFragmentNavigation', args: [href]}); }"
    "var targets = [location.href.split('#')[0] + '#forged', 'file:///etc/passwd#forged'];");

const TForgery kForgeries[] = {
    {"ChannelOfThePageWorld",  // reachable only if the transport leaked into the page's world
     "if (typeof qt !== 'undefined' && qt.webChannelTransport) targets.forEach(function (t) {"
     "  qt.webChannelTransport.send(JSON.stringify({type: 3, id: 0}));"
     "  qt.webChannelTransport.send(forged(t)); });"},
    {"PostedMessages",
     "targets.forEach(function (t) { window.postMessage(forged(t), '*');"
     "  window.postMessage(JSON.parse(forged(t)), '*'); });"},
    {"DispatchedMessageEvents",
     "targets.forEach(function (t) { window.dispatchEvent(new MessageEvent('message', "
     "{data: forged(t)})); document.dispatchEvent(new MessageEvent('message', {data: forged(t)}));"
     " });"},
    {"PageOwnQtObject",  // a qt object of the page's own does not stand in for the module's
     "window.qt = {webChannelTransport: {send: function () {}, onmessage: null}};", "object"},
    {"ForgedLinkAddress",  // the page's DOM prototypes are not those of the module's world
     "Object.defineProperty(HTMLAnchorElement.prototype, 'href', {get: function () {"
     "  return targets[0]; }});"
     "Element.prototype.getAttribute = function () { return targets[0]; };"},
    {"SyntheticNavigateEvents",  // replays of a real destination, dispatched by the page
     "navigation.addEventListener('navigate', function (e) { if (!e.isTrusted) return;"
     "  for (var i = 0; i < 3; ++i) navigation.dispatchEvent(new NavigateEvent('navigate', {"
     "    destination: e.destination, signal: e.signal, cancelable: true, hashChange: true,"
     "    canTransition: true, navigationType: 'push', userInitiated: true})); });"},
    {"ForgedEventPath",
     "var fake = document.createElement('a'); fake.setAttribute('href', '#forged');"
     "Event.prototype.composedPath = function () { return [fake]; };"},
};

class FragmentForgeryTest : public EngineTest, public ::testing::WithParamInterface<TForgery> {};

TEST_P(FragmentForgeryTest, PageScriptsCannotReachTheBridge) {
  WritePage(QStringLiteral("index.html"),
            Page(QStringLiteral("Index"), {{"a", "href=\"#real\""}},
                 kProbe + kForge + QString::fromUtf8(GetParam().script)));
  Open(QStringLiteral("index.html"), QStringLiteral("Index"));
  Click(0);
  ASSERT_TRUE(WaitForTitle(QStringLiteral("hash #real 2 ") + QLatin1String(GetParam().pageQt)));
  const QString page = FileUrl(QStringLiteral("index.html"));
  // The load (whose attack could only have been seen before the click), then the click.
  ASSERT_FALSE(browses.empty());
  for (std::size_t i = 0; i + 1 < browses.size(); ++i) EXPECT_EQ(browses[i].url, page);
  EXPECT_EQ(browses.back().url, page + QStringLiteral("#real"));
  EXPECT_EQ(ViewUrl(), page + QStringLiteral("#real"));
}

INSTANTIATE_TEST_SUITE_P(FragmentForgeries, FragmentForgeryTest, ::testing::ValuesIn(kForgeries),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace shell::testing
