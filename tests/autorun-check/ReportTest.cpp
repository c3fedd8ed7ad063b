// The reports of a whole folder: the problems grouped by what mends them, the options that leave
// kinds out, and JSON that stays valid whatever bytes the file names hold.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <filesystem>
#include <fstream>
#include <set>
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
  EXPECT_NE(report.find("\n  Content/reference/p41.html: line 3\n"), std::string::npos);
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

// An author's folder (pages and programs, none of the shell's files) and a kit beside it.
struct TAuthorsFolder {
  shell::testing::TTempFolder Temp;
  fs::path Folder = fs::path(Temp.Path()) / "MyDisc";
  fs::path Kit = fs::path(Temp.Path()) / "kit";

  TAuthorsFolder() {
    fs::create_directories(Folder / "Content");
    fs::create_directories(Folder / "Programs");
    std::ofstream(Folder / "Content/index.html")
        << "<title>Мой диск</title>\n<a href=\"#Programs/Setup.exe\">setup</a>\n"
           "<a href=\"Docs/Read Me.TXT\">read me</a>\n<img src=\"Pictures/Logo.PNG\">\n"
           "<img src=\"Pictures/Logo.PNG\">\n";
    std::ofstream(Folder / "Programs/Setup.exe") << "#!/bin/sh\n";
    fs::permissions(Folder / "Programs/Setup.exe", fs::perms::owner_exec, fs::perm_options::add);
    fs::create_directories(Kit);
    fs::copy(fs::path(AUTORUN_CHECK_FIXTURE) / "AutoPlay", Kit / "AutoPlay",
             fs::copy_options::recursive);
    std::ofstream(Kit / "autorun.sh") << "#!/bin/sh\n";
  }
  std::string Report(const TCheckOptions& options) const {
    std::ostringstream text;
    WriteGroupedText(CheckFolder(Folder.string(), options), text);
    return text.str();
  }
};

std::set<std::string> FolderKinds(const TCheckResult& result) {
  std::set<std::string> kinds;
  for (const auto& finding : result.Findings) kinds.insert(finding.Kind);
  return kinds;
}

TEST(AuthorsFolder, IsCheckedWithTheKitsShellInPlaceAndSaysSo) {
  TAuthorsFolder author;
  TCheckOptions options;
  options.Kit = author.Kit.string();
  const TCheckResult result = CheckFolder(author.Folder.string(), options);
  EXPECT_EQ(result.Shell, TShellFiles::Kit);
  EXPECT_TRUE(FolderKinds(result).empty());
  // The program link starts the program through the kit's launcher, as it will on the disc.
  ASSERT_FALSE(result.Pages.empty());
  ASSERT_FALSE(result.Pages[0].Links.empty());
  EXPECT_EQ(result.Pages[0].Links[0].Action, "starts Programs/Setup.exe through the launcher");
  EXPECT_TRUE(result.Pages[0].Links[0].Findings.empty());
  const std::string report = author.Report(options);
  EXPECT_TRUE(report.starts_with(author.Folder.string() +
                                 " (your files with the kit's shell in place, as make-disc puts "
                                 "them together; the shell from " +
                                 author.Kit.string() + "): 1 page, 2 links: 1 error, 2 warnings\n"))
      << report;
}

TEST(AuthorsFolder, WithoutAKitItsShellPlacesAreNotChecked) {
  TAuthorsFolder author;
  const TCheckResult result = CheckFolder(author.Folder.string(), {});
  EXPECT_EQ(result.Shell, TShellFiles::Missing);
  EXPECT_TRUE(FolderKinds(result).empty());
  EXPECT_EQ(result.Errors, 1u);  // the missing document only
  EXPECT_TRUE(author.Report({}).starts_with(
      author.Folder.string() +
      " (your files alone: no kit was found, so the shell's own places are not checked)"));
  // A place that is no kit changes nothing.
  TCheckOptions options;
  options.Kit = author.Folder.string();
  EXPECT_EQ(CheckFolder(author.Folder.string(), options).Shell, TShellFiles::Missing);
}

TEST(AuthorsFolder, AFolderWithThePiecesOfTheShellStillNeedsThemAll) {
  TAuthorsFolder author;
  std::ofstream(author.Folder / "autorun.sh") << "#!/bin/sh\n";
  TCheckOptions options;
  options.Kit = author.Kit.string();
  const TCheckResult result = CheckFolder(author.Folder.string(), options);
  EXPECT_EQ(result.Shell, TShellFiles::Folder);
  EXPECT_EQ(FolderKinds(result), (std::set<std::string>{"no-launcher", "no-engine", "no-locales"}));
  EXPECT_TRUE(author.Report(options).starts_with(author.Folder.string() + ": "));
}

TEST(GroupedReport, NamesTheAuthorsFilesAsTheyAreNamedAndTheirLines) {
  TAuthorsFolder author;
  TCheckOptions options;
  options.Kit = author.Kit.string();
  const std::string report = author.Report(options);
  // The shell's message names the file in lower case; the report as the author wrote it.
  EXPECT_NE(report.find("\n  no file Content/Docs/Read Me.TXT: the user sees \""),
            std::string::npos)
      << report;
  EXPECT_NE(report.find(author.Folder.string() + "/Content/Docs/Read Me.TXT\""), std::string::npos)
      << report;
  EXPECT_EQ(report.find("read me.txt"), std::string::npos) << report;
  EXPECT_NE(report.find("\n  Content/index.html: line 3\n"), std::string::npos) << report;
  EXPECT_NE(report.find("\n  Content/index.html: lines 4, 5\n"), std::string::npos) << report;
  EXPECT_NE(report.find("[missing-resource] Content/Pictures/Logo.PNG on 1 page"),
            std::string::npos)
      << report;
}

TEST(CheckFolder, AnEmptyFolderCannotBeChecked) {
  shell::testing::TTempFolder temp;
  EXPECT_THROW(CheckFolder(temp.Path(), {}), std::runtime_error);
}

}  // namespace
}  // namespace shell::check
