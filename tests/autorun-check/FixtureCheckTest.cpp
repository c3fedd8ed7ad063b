// The check of the fixture folder, which holds every kind of finding: one table of links with
// what the shell would do and what the check finds, compared with the check's whole result.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "autorun-check/JsonOfResult.h"
#include "platform/TempFolder.h"
#include "tools/autorun-check/LinkCheck.h"
#include "tools/autorun-check/Report.h"

namespace shell::check {
namespace {

namespace fs = std::filesystem;

const std::string kFixture = AUTORUN_CHECK_FIXTURE;

struct TExpectedLink {
  const char* Page;
  unsigned Line;
  const char* Address;
  const char* Action;  // a part of what the shell would do; with "^" its beginning
  std::set<std::string> Kinds;
};

const std::vector<TExpectedLink> kExpected = {
    {"Content/index.html", 9, "img/missing.png", "loads with the page", {"missing-resource"}},
    {"Content/index.html",
     10,
     "index.html#Programs/Setup.exe",
     "starts Programs/Setup.exe through the launcher",
     {}},
    {"Content/index.html",
     11,
     "../Programs/Setup.exe",
     "starts Programs/Setup.exe through the launcher",
     {}},
    {"Content/index.html", 12, "#Programs/Missing.exe", "shows an error", {"missing-target"}},
    {"Content/index.html",
     13,
     "#Programs/Windows.exe",
     "starts Programs/Windows.exe",
     {"windows-program"}},
    {"Content/index.html",
     14,
     "#../../bin/x.exe",
     "shows an error",
     {"climbs-out", "missing-target"}},
    {"Content/index.html", 15, "#programs/setup.exe", "starts Programs/Setup.exe", {"case-only"}},
    {"Content/index.html", 16, "..\\Programs\\Setup.exe", "starts Programs/Setup.exe", {}},
    {"Content/index.html",
     17,
     "../Docs/guide.pdf",
     "opens Docs/Guide.pdf with the desktop's application",
     {"case-only"}},
    {"Content/index.html", 18, "../Docs/Manual.txt", "opens Docs/Manual.txt", {}},
    {"Content/index.html", 19, "../Docs/Missing.txt", "shows an error", {"missing-target"}},
    {"Content/index.html", 20, "../Docs/", "opens the folder Docs/", {}},
    {"Content/index.html", 21, "page2.html", "shows the page Content/page2.html", {}},
    {"Content/index.html", 22, "page2.html#details", "shows the page Content/page2.html", {}},
    {"Content/index.html", 23, "page2.html#nowhere", "shows the page", {"missing-anchor"}},
    // An empty fragment or a query of a page that exists: the view shows the page.
    {"Content/index.html", 24, "#", "shows the page (this page)", {}},
    {"Content/index.html", 25, "page2.html#", "shows the page Content/page2.html", {}},
    {"Content/index.html", 26, "#", "nothing", {}},
    {"Content/index.html", 27, "search.html?q=test", "shows the page Content/search.html", {}},
    {"Content/index.html", 28, "Missing.html", "error page", {"missing-target"}},
    {"Content/index.html",
     29,
     "help.html",
     "pop-up: shown in the view; shows the page Content/help.html",
     {}},
    {"Content/index.html", 30, "https://example.com/help", "pop-up: handed to the desktop", {}},
    {"Content/index.html",
     31,
     "frame.html",
     "pop-up: shown in the view; shows the page Content/frame.html",
     {}},
    {"Content/index.html", 32, "https://example.com/", "leaves it to the browser", {}},
    {"Content/index.html", 33, "file:///etc/passwd", "opens /etc/passwd", {"outside-folder"}},
    {"Content/index.html",
     34,
     "../Other/outside.html",
     "shows the page Other/outside.html",
     {"outside-content"}},
    {"Content/index.html",
     35,
     "search.html",
     "shows the page Content/search.html when the form is sent",
     {}},
    {"Content/index.html",
     36,
     "frame.html",
     "shows the page Content/frame.html when the page loads",
     {}},
    {"Content/index.html",
     37,
     "../Docs/Manual.txt",
     "the view loads Docs/Manual.txt) when the page loads",
     {}},
    {"Content/index.html", 38, "page2.html", "cancels the click", {}},
    {"Content/index.html", 39, "win1251.html", "shows the page Content/win1251.html", {}},
    {"Content/index.html", 40, "javascript:alert('100%')", "runs the script", {}},
    {"Content/index.html", 41, "#Programs/NoExec.exe", "starts", {"not-executable"}},
    // "#top" in any case is the top of the page.
    {"Content/index.html", 42, "page2.html#TOP", "shows the page Content/page2.html", {}},
    // Addresses of the author's machine, each with the address that works.
    {"Content/index.html", 43, "C:\\Docs\\Manual.txt", "nothing", {"windows-path"}},
    {"Content/index.html", 44, "file:///D:/Docs/Manual.txt", "shows an error", {"windows-path"}},
    {"Content/index.html", 45, "/Docs/Manual.txt", "shows an error", {"root-relative"}},
    {"Content/index.html", 46, "/img/logo.png", "loads with the page", {"root-relative"}},
    // Everything else the engine loads with a page.
    {"Content/index.html", 47, "img/missing-bg.png", "loads", {"missing-resource"}},
    {"Content/index.html", 48, "img/missing-style.png", "loads", {"missing-resource"}},
    {"Content/index.html", 49, "missing.css", "loads", {"missing-resource"}},
    {"Content/index.html", 50, "img/missing-2x.png", "loads", {"missing-resource"}},
    {"Content/index.html", 51, "img/missing-svg.png", "loads", {"missing-resource"}},
    {"Content/index.html", 51, "sprites.svg#icon", "loads", {"missing-resource"}},
    {"Content/style.css", 1, "print.css", "loads", {"missing-resource"}},
    {"Content/style.css", 3, "img/missing-in-css.png", "loads", {"missing-resource"}},
    {"Content/index.html", 52, "frames.html", "shows the page Content/frames.html", {}},
    {"Content/frames.html", 3, "frame-nav.html", "shows the page Content/frame-nav.html", {}},
    {"Content/frames.html", 3, "frame.html", "shows the page Content/frame.html", {}},
    // A link into a frame of the frameset around the page is no pop-up.
    {"Content/frame-nav.html", 4, "page2.html", "^shows the page Content/page2.html", {}},
    {"Content/frame-nav.html", 5, "help.html", "pop-up: shown in the view", {}},
    // The link that spells a page in another case is warned about, not the links on the page.
    {"Content/index.html",
     53,
     "../content/page3.html",
     "shows the page Content/page3.html",
     {"case-only"}},
    {"Content/page3.html", 4, "page2.html", "shows the page Content/page2.html", {}},
    {"Content/page3.html", 5, "../Docs/Manual.txt", "opens Docs/Manual.txt", {}},
    // A page without a charset is read in the one its bytes show, here windows-1251.
    {"Content/index.html", 54, "undeclared.html", "shows the page Content/undeclared.html", {}},
    // Of a page that does not exist, both are still taken for a file of that name.
    {"Content/index.html", 55, "Missing.html#", "shows an error", {"empty-fragment"}},
    {"Content/index.html", 56, "Missing.html?q=1", "shows an error", {"page-query"}},
    {"Content/undeclared.html",
     7,
     "../Docs/файл с пробелом.txt",
     "opens Docs/файл с пробелом.txt",
     {}},
    {"Content/win1251.html", 8, "../Docs/Документ.txt", "opens Docs/Документ.txt", {}},
    {"Content/page2.html",
     5,
     "index.html",
     "shows the page Content/index.html when the page refreshes",
     {}},
};

using TKey = std::tuple<std::string, unsigned, std::string>;  // page, line, address

TEST(FixtureCheck, EveryLinkIsDecidedAndFoundAsTheTableSays) {
  const TCheckResult result = CheckFolder(kFixture, {});
  std::map<TKey, const TLinkResult*> links;
  for (const auto& page : result.Pages)
    for (const auto& link : page.Links) {
      const bool fresh = links.emplace(TKey{page.Page, link.Line, link.Address}, &link).second;
      EXPECT_TRUE(fresh) << page.Page << ":" << link.Line << " is listed twice";
    }
  for (const auto& expected : kExpected) {
    SCOPED_TRACE(std::string(expected.Page) + ":" + std::to_string(expected.Line) + " " +
                 expected.Address);
    const auto found = links.find(TKey{expected.Page, expected.Line, expected.Address});
    ASSERT_NE(found, links.end());
    const TLinkResult& link = *found->second;
    const std::string action = expected.Action;
    if (action.starts_with("^"))
      EXPECT_TRUE(link.Action.starts_with(action.substr(1))) << link.Action;
    else
      EXPECT_NE(link.Action.find(action), std::string::npos) << link.Action;
    std::set<std::string> kinds;
    for (const auto& finding : link.Findings) kinds.insert(finding.Kind);
    EXPECT_EQ(kinds, expected.Kinds);
    links.erase(found);
  }
  for (const auto& [key, link] : links)
    ADD_FAILURE() << "not in the table: " << std::get<0>(key) << ":" << std::get<1>(key) << " "
                  << std::get<2>(key) << ": " << link->Action;
}

TEST(FixtureCheck, PagesFolderAndSummary) {
  const TCheckResult result = CheckFolder(kFixture, {});
  std::map<std::string, std::set<std::string>> pageKinds;
  for (const auto& page : result.Pages)
    for (const auto& finding : page.Findings) pageKinds[page.Page].insert(finding.Kind);
  EXPECT_EQ(pageKinds,
            (std::map<std::string, std::set<std::string>>{{"Content/help.html", {"no-title"}}}));
  std::set<std::string> pages;
  for (const auto& page : result.Pages) pages.insert(page.Page);
  // search.html is only reached with a query, which never shows it.
  EXPECT_EQ(pages, (std::set<std::string>{
                       "Content/index.html", "Content/page2.html", "Content/help.html",
                       "Content/frame.html", "Content/win1251.html", "Other/outside.html",
                       "Content/frames.html", "Content/frame-nav.html", "Content/page3.html",
                       "Content/undeclared.html", "Content/style.css", "Content/search.html"}));
  EXPECT_TRUE(result.Findings.empty());
  // The style sheet is listed for its findings and is no page.
  EXPECT_EQ(SummaryLine(result), "11 pages, 50 links: 12 errors, 17 warnings");
}

TEST(FixtureCheck, OrphansAreTheFilesNoLinkReaches) {
  TCheckOptions options;
  options.Orphans = true;
  const TCheckResult result = CheckFolder(kFixture, options);
  // Docs/ is opened in the file manager, which shows Docs/Unused.txt; search.html is only ever
  // asked for with a query, which never shows it.
  EXPECT_EQ(result.Orphans, (std::vector<std::string>{"Content/old-logo.png"}));
}

TEST(FixtureCheck, JsonCarriesTheWholeResultExactly) {
  const TCheckResult result = CheckFolder(kFixture, {});
  const QJsonObject root = JsonOf(result);
  ASSERT_FALSE(root.isEmpty());
  EXPECT_EQ(root["summary"]["text"].toString().toStdString(), SummaryLine(result));
  const QJsonArray pages = root["pages"].toArray();
  ASSERT_EQ(static_cast<size_t>(pages.size()), result.Pages.size());
  // Every field of every link, messages with quotes and line breaks among them.
  for (qsizetype p = 0; p < pages.size(); ++p) {
    const QJsonArray links = pages[p]["links"].toArray();
    ASSERT_EQ(static_cast<size_t>(links.size()), result.Pages[p].Links.size());
    for (qsizetype l = 0; l < links.size(); ++l) {
      const TLinkResult& link = result.Pages[p].Links[l];
      EXPECT_EQ(links[l]["line"].toInt(), static_cast<int>(link.Line));
      EXPECT_EQ(links[l]["address"].toString().toStdString(), link.Address);
      EXPECT_EQ(links[l]["url"].toString().toStdString(), link.Url);
      EXPECT_EQ(links[l]["action"].toString().toStdString(), link.Action);
      const QJsonArray findings = links[l]["findings"].toArray();
      ASSERT_EQ(static_cast<size_t>(findings.size()), link.Findings.size());
      for (qsizetype f = 0; f < findings.size(); ++f)
        EXPECT_EQ(findings[f]["message"].toString().toStdString(), link.Findings[f].Message);
    }
  }
}

// The folder's fixed places: each missing piece is an error of the folder.
struct TMissingPiece {
  const char* Remove;
  const char* Kind;
};
void PrintTo(const TMissingPiece& c, std::ostream* os) {
  *os << c.Remove;
}

class FixedPlaces : public ::testing::TestWithParam<TMissingPiece> {};

TEST_P(FixedPlaces, AMissingPieceIsAnErrorOfTheFolder) {
  shell::testing::TTempFolder temp;
  const fs::path copy = fs::path(temp.Path()) / "disc";
  fs::copy(kFixture, copy, fs::copy_options::recursive);
  fs::remove_all(copy / GetParam().Remove);
  const TCheckResult result = CheckFolder(copy.string(), {});
  std::set<std::string> kinds;
  for (const auto& finding : result.Findings) kinds.insert(finding.Kind);
  EXPECT_EQ(kinds, std::set<std::string>{GetParam().Kind});
  EXPECT_GT(result.Errors, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Fixture, FixedPlaces,
    ::testing::Values(TMissingPiece{.Remove = "AutoPlay/Programs/TeskLauncher.exe",
                                    .Kind = "no-launcher"},
                      TMissingPiece{.Remove = "AutoPlay/CEF1Libs/libcef.so", .Kind = "no-engine"},
                      TMissingPiece{.Remove = "AutoPlay/CEF1Libs/locales", .Kind = "no-locales"},
                      TMissingPiece{.Remove = "Content/index.html", .Kind = "no-start-page"}));

TEST(FixtureCheck, AMissingLauncherIsWhatEveryProgramLinkShows) {
  shell::testing::TTempFolder temp;
  const fs::path copy = fs::path(temp.Path()) / "disc";
  fs::copy(kFixture, copy, fs::copy_options::recursive);
  fs::remove(copy / "AutoPlay/Programs/TeskLauncher.exe");
  const TCheckResult result = CheckFolder(copy.string(), {});
  const std::string message =
      "Не найден файл " + copy.string() + "/AutoPlay/Programs/TeskLauncher.exe";
  size_t programLinks = 0;
  for (const auto& link : result.Pages.at(0).Links) {
    if (link.Address.find(".exe") == std::string::npos &&
        link.Address.find(".EXE") == std::string::npos)
      continue;
    ++programLinks;
    ASSERT_FALSE(link.Findings.empty()) << link.Address;
    EXPECT_EQ(link.Findings.back().Kind, "no-launcher") << link.Address;
    EXPECT_NE(link.Findings.back().Message.find(message), std::string::npos);
  }
  EXPECT_EQ(programLinks, 8u);
}

// The engine fixture (checked against the engine itself by autorun_check.engine_loads): what the
// check once missed is found, what it once reported for nothing is not.
TEST(FixtureCheck, FollowsWhatTheEngineLoadsAndNothingElse) {
  const TCheckResult result = CheckFolder(AUTORUN_CHECK_ENGINE_FIXTURE, {});
  std::map<std::string, std::set<std::string>> findings;  // address -> kinds
  for (const auto& page : result.Pages)
    for (const auto& link : page.Links)
      for (const auto& finding : link.Findings) findings[link.Address].insert(finding.Kind);
  const std::set<std::string> missing{"missing-resource"};
  const std::map<std::string, std::set<std::string>> misses = {
      {"img/poster-absent.png", missing},  // a video's poster
      {"img/set-2x-absent.png", missing},  // image-set(), with url() or a string
      {"img/set-absent.png", missing},
      {"img/q'uote-absent.png", missing},  // escapes in url(), quoted or not
      {"img/123-absent.png", missing},
      {"img/srcdoc-absent.png", missing},  // the markup of an iframe's srcdoc
      {"img/inner-absent.png", missing},   // inside a page in an object or embed
      {"img/embedded-absent.png", missing},
      {"img/object-absent.png", missing},  // an image in an object or embed
      {"img/embed-absent.png", missing},
      {"object-absent.html", {"missing-target"}},  // a page in an object
      {"css/svg-import.css", {}},                  // SVG's own style sheet, feImage, script
      {"img/feimage-absent.png", missing},
      {"js/svg-absent.js", missing},
      {"media/clip.ogv", {"media-format"}},  // media the engine does not play
      {"media/sound.opus", {"media-format"}},
      {"../img/framed-bg-absent.png", missing},  // what a frame's style sheet loads
  };
  for (const auto& [address, kinds] : misses) {
    SCOPED_TRACE(address);
    if (kinds.empty()) {
      EXPECT_EQ(findings.count(address), 0u);
      EXPECT_TRUE(result.Loads.at("Content/svg.html").count("Content/" + address));
    } else {
      EXPECT_EQ(findings[address], kinds);
    }
  }
  // The escaped space names a file that is there.
  EXPECT_EQ(findings.count("img/x14 a.png"), 0u);
  EXPECT_TRUE(result.Loads.at("Content/misses.html").count("Content/img/x14 a.png"));
  // Nothing on the page of false alarms, nothing of what the shell hands to the desktop.
  for (const auto& page : result.Pages) {
    if (page.Page != "Content/alarms.html" && page.Page != "Content/frames.html") continue;
    for (const auto& link : page.Links)
      for (const auto& finding : link.Findings)
        if (link.Address != "framed-absent.html" && link.Address != "object-absent.html")
          ADD_FAILURE() << page.Page << ":" << link.Line << " " << link.Address << ": "
                        << finding.Kind;
  }
  // What the page of false alarms loads is exactly what the engine loads with it.
  EXPECT_EQ(result.Loads.at("Content/alarms.html"),
            (std::set<std::string>{"Content/css/alternate.css", "Content/css/early.css",
                                   "Content/img/present.png", "Content/js/module.js",
                                   "Content/js/present.js"}));
  std::set<std::string> pages;
  for (const auto& page : result.Pages) pages.insert(page.Page);
  EXPECT_EQ(pages.count("Content/docs/document.xhtml"), 0u);
  EXPECT_EQ(pages.count("Content/inner.html"), 1u);
  EXPECT_EQ(pages.count("Content/embedded.html"), 1u);
}

TEST(FixtureCheck, AFolderThatIsNoneCannotBeChecked) {
  EXPECT_THROW(CheckFolder(kFixture + "/no such folder", {}), std::runtime_error);
  EXPECT_THROW(CheckFolder(kFixture + "/Docs/Manual.txt", {}), std::runtime_error);
}

}  // namespace
}  // namespace shell::check
