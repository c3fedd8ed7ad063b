// The addresses that autorun-check works out for links as authors write them are those that the
// engine reports to the shell when the links are clicked.
#include "engine/EngineFixture.h"
#include "tools/autorun-check/ChromiumUrl.h"
#include "tools/autorun-check/EngineUrl.h"

namespace shell::testing {
namespace {

using ResolvedAddressTest = EngineTest;

// An href exactly as an author writes it. Popup adds target="_blank", so the click is reported as
// a pop-up rather than a browse event.
struct THrefCase {
  QString Href;
  bool Popup = false;
};

// The cases cover backslashes, dot segments, climbing above the root, spaces, valid and invalid
// percent escapes, non-ASCII text, fragments, queries, absolute file URLs and characters that must
// be escaped.
const std::vector<THrefCase> kHrefs = {
    {QStringLiteral("..\\Programs\\Setup.exe")},
    {QStringLiteral("../Docs/../Docs/guide.pdf")},
    {QStringLiteral("./x/./y/../z.txt")},
    {QStringLiteral("../../../../../../../../../etc/passwd")},
    {QStringLiteral("My Docs/a b.txt")},
    {QStringLiteral("   spaced.txt  ")},
    {QStringLiteral("100%.txt")},
    {QStringLiteral("%41%42%7e%2e.txt")},
    {QStringLiteral("a%2fb%20c%zz.txt")},
    {QStringLiteral("a+b.txt")},
    {QStringLiteral("Руководство.txt")},
    {QStringLiteral("Docs/GUIDE.PDF")},
    {QStringLiteral("#")},
    {QStringLiteral("page2.html#")},
    {QStringLiteral("#Programs/Setup.exe")},
    {QStringLiteral("index.html#Programs/Setup.exe")},
    {QStringLiteral("index.html#../../bin/x.exe")},
    {QStringLiteral("page2.html#раздел 2")},
    {QStringLiteral("search.html?q=a b&x=Я")},
    {QStringLiteral("search.html?q=\"1\"#top")},
    {QStringLiteral("file:///C:/Tools/Setup.EXE")},
    {QStringLiteral("file:///tmp/x%20y/A.TXT")},
    {QStringLiteral("\\abs\\x.txt")},
    {QStringLiteral("a|b{c}^d`e.txt")},
    {QStringLiteral("help.html"), true},
    {QStringLiteral("Docs\\Руководство 1.txt"), true},
};

// The '&' is replaced first so that the '&' of "&quot;" is not escaped again. For example,
// search.html?q="1"#top becomes search.html?q=&quot;1&quot;#top.
QString Escaped(QString text) {
  return text.replace(QLatin1Char('&'), QStringLiteral("&amp;"))
      .replace(QLatin1Char('"'), QStringLiteral("&quot;"));
}

TEST_F(ResolvedAddressTest, EveryHrefResolvesToTheAddressTheEngineReports) {
  // With 26 hrefs, the pages start at 0, 9 and 18, and the last page holds 8 links.
  constexpr std::size_t kPerPage = 9;  // blocks that fit into the view
  // The folder name contains a space and Cyrillic, so the base address itself needs encoding.
  const QString name = QStringLiteral("Диск 1/Content/index.html");
  const std::string base = check::FileUrlOfPath(QDir(Folder()).filePath(name).toStdString());
  popupResult = true;
  for (std::size_t first = 0; first < kHrefs.size(); first += kPerPage) {
    std::vector<TBlock> blocks;
    for (std::size_t i = first; i < std::min(kHrefs.size(), first + kPerPage); ++i)
      blocks.push_back(
          {"a", QStringLiteral("href=\"%1\"%2")
                    .arg(Escaped(kHrefs[i].Href),
                         kHrefs[i].Popup ? QStringLiteral(" target=\"_blank\"") : QString())});
    const QString title = QStringLiteral("Page%1").arg(first);
    WritePage(name, Page(title, blocks));
    cancelBrowse = [](const TBrowseEvent&) { return false; };
    Open(name, title);
    // The page's own address is the base of the check's resolution.
    ASSERT_FALSE(browses.empty());
    EXPECT_EQ(browses.back().url.toStdString(), check::EngineReportedUrl(base));
    cancelBrowse = [](const TBrowseEvent&) { return true; };

    for (std::size_t i = first; i < first + blocks.size(); ++i) {
      const THrefCase& href = kHrefs[i];
      SCOPED_TRACE(href.Href.toStdString());
      // The count is taken before the click, so the wait notices only the new event, whether in
      // popups or in browses.
      const std::size_t before = href.Popup ? popups.size() : browses.size();
      Click(static_cast<int>(i - first));
      ASSERT_TRUE(
          WaitUntil([&] { return (href.Popup ? popups.size() : browses.size()) > before; }));
      const QString reported = href.Popup ? popups.back() : browses.back().url;
      // The same EngineReportedUrl step is applied here as to the base, so the check's resolution,
      // fed the href as UTF-16, must match the engine byte for byte.
      EXPECT_EQ(reported.toStdString(),
                check::EngineReportedUrl(check::ResolveAddress(base, href.Href.toStdU16String())));
    }
  }
}

}  // namespace
}  // namespace shell::testing
