// Files that the engine loads itself are found whatever the case their address gives them, as on
// the case-insensitive disc the content was written for.
#include "engine/EngineFixture.h"

namespace shell::testing {
namespace {

using FileCaseTest = EngineTest;

const char* const kGif =
    "GIF89a\x01\x00\x01\x00\x80\x00\x00\x00\x00\x00\xff\xff\xff!\xf9\x04\x01\x00\x00\x00\x00,"
    "\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;";

void WriteBytes(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(bytes);
}

TEST_F(FileCaseTest, ImagesStyleSheetsScriptsAndFramesAreFoundInAnyCase) {
  // Every file lies in lower case; the page names each in another case. It reports what it got.
  WriteBytes(Folder() + QStringLiteral("/images/logo.gif"), QByteArray(kGif, 43));
  WriteBytes(Folder() + QStringLiteral("/style/main.css"), "#probe { width: 123px; }");
  WriteBytes(Folder() + QStringLiteral("/scripts/app.js"), "var scriptRan = 'yes';");
  WriteBytes(Folder() + QStringLiteral("/frames/inner.html"),
             "<script>parent.postMessage('inner', '*');</script>");
  WritePage(
      QStringLiteral("index.html"),
      QStringLiteral(
          "<!DOCTYPE html><html><head><link rel=\"stylesheet\" href=\"Style/Main.CSS\">"
          "<script src=\"SCRIPTS/App.Js\"></script></head><body><div id=\"probe\"></div>"
          "<img id=\"logo\" src=\"Images/Logo.GIF\"><img id=\"missing\" src=\"Images/None.gif\">"
          "<script>var frame = 'no', missing = 'pending';"
          "function report() { document.title = 'image ' + document.getElementById('logo')"
          ".naturalWidth + ' style ' + getComputedStyle(document.getElementById('probe')).width"
          " + ' script ' + (typeof scriptRan === 'undefined' ? 'no' : scriptRan) + ' frame ' +"
          " frame + ' missing ' + missing; }"
          "document.getElementById('missing').onerror = function () { missing = 'error';"
          " report(); };"
          "addEventListener('message', function (e) { frame = e.data; report(); });"
          "addEventListener('load', report);</script>"
          "<iframe src=\"Frames/Inner.HTML\"></iframe></body></html>"));
  chromium->Navigate(T(Folder() + QStringLiteral("/index.html")));
  EXPECT_TRUE(
      WaitForTitle(QStringLiteral("image 1 style 123px script yes frame inner missing error")))
      << (titles.empty() ? std::string("no title") : titles.back().toStdString());
}

TEST_F(FileCaseTest, APageLinkedInAnotherCaseLoads) {
  WritePage(QStringLiteral("index.html"),
            Page(QStringLiteral("Index"), {{"a", "href=\"Pages/Second.HTML\""}}));
  WritePage(QStringLiteral("pages/second.html"), Page(QStringLiteral("Second"), {}));
  Open(QStringLiteral("index.html"), QStringLiteral("Index"));
  browses.clear();
  Click(0);
  ASSERT_TRUE(WaitForTitle(QStringLiteral("Second:ready")));
  // The link as written is asked first; the file found is reached by a redirect, asked as well.
  ASSERT_EQ(browses.size(), 2u);
  EXPECT_EQ(browses[0].url, FileUrl(QStringLiteral("Pages/Second.HTML")));
  EXPECT_FALSE(browses[0].isRedirect);
  EXPECT_EQ(browses[1].url, FileUrl(QStringLiteral("pages/second.html")));
  EXPECT_TRUE(browses[1].isRedirect);
  EXPECT_EQ(ViewUrl(), FileUrl(QStringLiteral("pages/second.html")));
}

}  // namespace
}  // namespace shell::testing
