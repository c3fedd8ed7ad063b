// Pages that declare no charset: the engine reads them in the charset their bytes show, and so
// does autorun-check, so the link it checks is the one the engine reports when it is clicked.
#include "engine/EngineFixture.h"
#include "platform/posix/IconvText.h"
#include "tools/autorun-check/ChromiumUrl.h"
#include "tools/autorun-check/EngineUrl.h"
#include "tools/autorun-check/PageEncoding.h"
#include "tools/autorun-check/PageScan.h"

namespace shell::testing {
namespace {

using UndeclaredCharsetTest = EngineTest;

struct TCharsetCase {
  int CodePage;
  QString Href;
  QString Text;  // enough words of the language for its charset to show
};

TEST_F(UndeclaredCharsetTest, TheCheckReadsTheLinkTheEngineReports) {
  const std::vector<TCharsetCase> cases = {
      {1251, QStringLiteral("../Docs/файл с пробелом.txt"),
       QStringLiteral("Откройте файл с пробелом в имени: это документ для чтения")},
      {1252, QStringLiteral("../Docs/café crème.txt"),
       QStringLiteral("Ouvrez le fichier café crème: élève, été, père, déjà")},
  };
  for (const TCharsetCase& test : cases) {
    SCOPED_TRACE(test.CodePage);
    const QString title = QStringLiteral("cp%1").arg(test.CodePage);
    QString html = Page(title, {{"a", QStringLiteral("href=\"%1\"").arg(test.Href), test.Text}});
    html.remove(QStringLiteral("<meta charset=\"utf-8\">"));
    const std::string bytes = TIconvText(test.CodePage).ToAnsi(html.toStdU16String());
    const QString name = QStringLiteral("Content/%1.html").arg(title);
    const QString path = QDir(Folder()).filePath(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    file.close();

    // What the check reads, with a default charset that is not the page's.
    const check::TPageScan scan = check::ScanPage(check::PageAsUtf8(bytes, "windows-1250"));
    ASSERT_EQ(scan.Links.size(), 1u);
    const std::string expected = check::EngineReportedUrl(
        check::ResolveAddress(check::FileUrlOfPath(path.toStdString()), scan.Links[0].Address));

    cancelBrowse = [](const TBrowseEvent&) { return false; };
    Open(name, title);
    cancelBrowse = [](const TBrowseEvent&) { return true; };  // the click goes nowhere
    const std::size_t before = browses.size();
    Click(0);
    ASSERT_TRUE(WaitUntil([&] { return browses.size() > before; }));
    EXPECT_EQ(browses.back().url.toStdString(), expected);
  }
}

}  // namespace
}  // namespace shell::testing
