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
