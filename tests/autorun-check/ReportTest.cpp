// The reports of a whole folder: the problems grouped by what mends them, the options that leave
// kinds out, and JSON that stays valid whatever bytes the file names hold.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "autorun-check/JsonOfResult.h"
#include "platform/TempFolder.h"
#include "tools/autorun-check/FindingKinds.h"
#include "tools/autorun-check/LinkCheck.h"
#include "tools/autorun-check/Report.h"

namespace shell::check {
namespace {

namespace fs = std::filesystem;

// 300 pages in three folders, each with a search form that submits a query to a page and a link
// to a missing changelog (both written relative to each folder); one page lacks an image.
fs::path ManualTree(const shell::testing::TTempFolder& temp) {
  fs::copy(fs::path(AUTORUN_CHECK_FIXTURE) / "AutoPlay", fs::path(temp.Path()) / "AutoPlay",
           fs::copy_options::recursive);
  const fs::path content = fs::path(temp.Path()) / "Content";
  fs::create_directories(content);
  std::ofstream start(content / "index.html");
  start << "<title>Manual</title>\n";
  for (const char* folder : {"library", "reference", "tutorial"}) {
    fs::create_directories(content / folder);
    for (int i = 0; i < 100; ++i) {
      const std::string name = std::string(folder) + "/p" + std::to_string(i) + ".html";
      start << "<a href=\"" << name << "\">" << name << "</a>\n";
      std::ofstream page(content / name);
      page << "<title>" << name << "</title>\n"
           << "<form action=\"../search.html\"><input name=\"q\"></form>\n"
           << "<a href=\"../whatsnew/changelog.html\">changes</a>\n";
      if (i == 7 && folder == std::string("library")) page << "<img src=\"gone.png\">\n";
    }
  }
  return content;
}

TEST(GroupedReport, PutsOneFixOnOneLineWithItsPages) {
  shell::testing::TTempFolder temp;
  ManualTree(temp);
  const TCheckResult result = CheckFolder(temp.Path(), {});
  std::ostringstream text;
  WriteGroupedText(result, text);
  const std::string report = text.str();
  // The largest groups, errors first: each one fix, with its count of pages.
  const size_t largest = report.find("largest groups (one fix each):\n");
  ASSERT_NE(largest, std::string::npos) << report;
  std::istringstream lines(report.substr(largest));
  std::string line;
  std::getline(lines, line);
  std::getline(lines, line);
  EXPECT_EQ(line, "  300 errors [page-query] Content/search.html?q= on 300 pages");
  std::getline(lines, line);
  EXPECT_EQ(line, "  300 errors [missing-target] Content/whatsnew/changelog.html on 300 pages");
  std::getline(lines, line);
  EXPECT_EQ(line, "  1 warning [missing-resource] Content/library/gone.png on 1 page");
  // Each group lists its pages with their lines; good links are not printed.
  EXPECT_NE(report.find("\n  Content/reference/p41.html: 3\n"), std::string::npos);
  EXPECT_EQ(report.find("shows the page"), std::string::npos);
  EXPECT_NE(report.find("  errors: missing-target 300, page-query 300\n"), std::string::npos);
  EXPECT_TRUE(report.ends_with("\n301 pages, 900 links: 600 errors, 1 warning\n")) << report;
}

TEST(GroupedReport, IgnoredKindsAreLeftOutAndNotCounted) {
  shell::testing::TTempFolder temp;
  ManualTree(temp);
  TCheckOptions options;
  options.Ignored = {"page-query", "missing-resource"};
  const TCheckResult result = CheckFolder(temp.Path(), options);
  EXPECT_EQ(SummaryLine(result), "301 pages, 900 links: 300 errors, 0 warnings");
  std::ostringstream text;
  WriteGroupedText(result, text);
  EXPECT_EQ(text.str().find("page-query"), std::string::npos);
}

TEST(JsonReport, IsValidForAnyFileNameAndShowsBytesThatAreNoUtf8) {
  shell::testing::TTempFolder temp;
  const fs::path content = fs::path(temp.Path()) / "Content";
  fs::create_directories(content);
  // A page in Latin-1 names a file whose name holds the byte 0xE9, and one that is missing.
  std::ofstream(content / "index.html")
      << "<meta charset=\"iso-8859-1\"><title>t</title><a href=\"caf\xE9.txt\">x</a>"
         "<a href=\"gone.txt\">y</a>";
  std::ofstream(content / "caf\xE9-old.txt") << "x";
  TCheckOptions options;
  options.Orphans = true;
  const QJsonObject root = JsonOf(CheckFolder(temp.Path(), options));
  ASSERT_FALSE(root.isEmpty());
  EXPECT_EQ(root["schema"].toInt(), kJsonSchemaVersion);
  // The orphan, in the shape of the other findings, its odd byte escaped.
  const QJsonArray orphans = root["orphans"].toArray();
  ASSERT_EQ(orphans.size(), 1);
  EXPECT_EQ(orphans[0]["path"].toString().toStdString(), "Content/caf\\xE9-old.txt");
  EXPECT_EQ(orphans[0]["kind"].toString(), "orphan");
  EXPECT_EQ(orphans[0]["severity"].toString(), "warning");
  // Every kind with its severity and meaning.
  const QJsonArray kinds = root["kinds"].toArray();
  EXPECT_EQ(static_cast<size_t>(kinds.size()), FindingKinds().size());
  for (const auto& kind : kinds) EXPECT_FALSE(kind.toObject()["meaning"].toString().isEmpty());
  EXPECT_EQ(root["pages"][0]["page"].toString(), "Content/index.html");
}

TEST(Readable, EscapesOnlyTheBytesThatAreNoUtf8) {
  EXPECT_EQ(Readable("caf\xC3\xA9 \xE9\xFF."), "caf\xC3\xA9 \\xE9\\xFF.");
  EXPECT_EQ(Readable("plain"), "plain");
}

TEST(CheckFolder, AnEmptyFolderCannotBeChecked) {
  shell::testing::TTempFolder temp;
  EXPECT_THROW(CheckFolder(temp.Path(), {}), std::runtime_error);
}

}  // namespace
}  // namespace shell::check
