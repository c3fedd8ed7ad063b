// A page of the folder reads what the folder holds (its JSON, its text, its frames) and nothing
// outside it: every way a page has of reading a file outside the folder meets the same refusal as
// a file that is not there. A page from the web reads no local file at all.
#include <QJsonDocument>
#include <QJsonObject>

#include "engine/EngineFixture.h"
#include "engine/HttpServer.h"

namespace shell::testing {
namespace {

// The bytes contain zero bytes, so every use builds the QByteArray with the explicit length 43; a
// conversion that stops at the first zero would cut the file short.
const char* const kGif =
    "GIF89a\x01\x00\x01\x00\x80\x00\x00\x00\x00\x00\xff\xff\xff!\xf9\x04\x01\x00\x00\x00\x00,"
    "\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;";

// Each probe reads one address in one way and calls back with what the page got of it: a text it
// could read, or how it failed. The page's title becomes "done" and the results as JSON.
const QString kProbes = QStringLiteral(R"JS(
var results = {}, pending = 0, probeTimeout = 15000;
function finish(name, value) {
  if (name in results) return;
  results[name] = String(value);
  if (--pending === 0) document.title = 'done ' + JSON.stringify(results);
}
function frameText(frame) {
  try {
    var doc = frame.contentDocument;
    return doc ? 'document ' + doc.documentElement.textContent : 'no document';
  } catch (e) { return 'threw ' + e.name; }
}
var ways = {
  fetch: function (url, done) {
    fetch(url).then(function (r) { return r.text(); })
        .then(function (t) { done('text ' + t); }, function (e) { done('error ' + e.name); });
  },
  xhr: function (url, done) {
    var x = new XMLHttpRequest();
    x.open('GET', url);
    x.onload = function () { done('status ' + x.status + ' text ' + x.responseText); };
    x.onerror = function () { done('error status ' + x.status); };
    x.send();
  },
  syncXhr: function (url, done) {
    var x = new XMLHttpRequest();
    try {
      x.open('GET', url, false);
      x.send();
      done('status ' + x.status + ' text ' + x.responseText);
    } catch (e) { done('threw ' + e.name); }
  },
  iframe: function (url, done) {
    var f = document.createElement('iframe');
    f.onload = function () { done('load ' + frameText(f)); };
    f.src = url;
    document.body.appendChild(f);
  },
  frame: function (url, done) {
    var f = document.createElement('iframe');
    f.onload = function () {
      var inner = f.contentDocument && f.contentDocument.querySelector('frame');
      done(inner ? 'load ' + frameText(inner) : 'no frame');
    };
    f.srcdoc = '<frameset><frame src="' + url + '"></frameset>';
    document.body.appendChild(f);
  },
  object: function (url, done) {
    var o = document.createElement('object');
    o.onload = function () { done('load ' + frameText(o)); };
    o.onerror = function () { done('error ' + frameText(o)); };
    o.type = 'text/html';
    o.data = url;
    document.body.appendChild(o);
  },
  img: function (url, done) {
    var i = new Image();
    i.onload = function () { done('loaded ' + i.naturalWidth); };
    i.onerror = function () { done('error'); };
    i.src = url;
  },
  script: function (url, done) {
    var s = document.createElement('script');
    window.scriptText = 'none';
    s.onload = function () { done('loaded ' + window.scriptText); };
    s.onerror = function () { done('error'); };
    s.src = url;
    document.head.appendChild(s);
  },
  css: function (url, done) {
    var l = document.createElement('link'), probe = document.createElement('div');
    probe.className = 'styled';
    document.body.appendChild(probe);
    l.rel = 'stylesheet';
    l.onload = function () { done('loaded ' + getComputedStyle(probe).width); };
    l.onerror = function () { done('error'); };
    l.href = url;
    document.head.appendChild(l);
  },
};
function probe(name, way, url) {
  ++pending;
  setTimeout(function () { finish(name, 'no answer'); }, probeTimeout);
  try { ways[way](url, function (value) { finish(name, value); }); }
  catch (e) { finish(name, 'threw ' + e.name); }
}
)JS");

// Folder() is the page's own folder from EngineTest, and outside_ is a second temporary folder.
// The tests write the same kinds of file in both and expect only the first to be readable by a
// page.
class OwnFolderTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Without the outside folder every outside address would point nowhere and the refusals would
    // prove nothing, so the test stops here.
    ASSERT_TRUE(outside_.isValid());
  }

  // Missing parent folders are created first, so one call writes paths such as data/items.json.
  // Because this helper returns void, the ASSERT inside it leaves only the helper, not the test.
  static void WriteBytes(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
  }

  // The same kinds of file in a folder: a text, a page, a script, a style sheet and an image, each
  // of which names word when it is read.
  static void WriteFiles(const QString& folder, const QByteArray& word) {
    // Each text, page and script names word, so a result containing OUTSIDE shows a read out of
    // the folder. The css and gif files are the same in both folders; they show a read only by
    // succeeding.
    WriteBytes(folder + QStringLiteral("/file.txt"), word + "-text");
    WriteBytes(folder + QStringLiteral("/file.html"), "<p>" + word + "-page</p>");
    WriteBytes(folder + QStringLiteral("/file.js"), "window.scriptText = '" + word + "-script';");
    WriteBytes(folder + QStringLiteral("/file.css"), ".styled { width: 321px; }");
    WriteBytes(folder + QStringLiteral("/file.gif"), QByteArray(kGif, 43));
  }

  // Opens a page of the folder that runs the probes (name, way, address) and gives its results.
  QJsonObject RunProbes(const std::vector<std::array<QString, 3>>& probes) {
    // Each probe becomes one call of the form probe('name', 'way', 'url'). The values go between
    // single quotes as they are, so a value holding a quote would break the script.
    QString calls;
    for (const auto& [name, way, url] : probes)
      calls += QStringLiteral("probe('%1', '%2', '%3');\n").arg(name, way, url);
    WritePage(QStringLiteral("index.html"),
              QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Probes"
                             "</title></head><body><script>%1\naddEventListener('load', function"
                             " () {\n%2});</script></body></html>")
                  .arg(kProbes, calls));
    // The probes start on the window's load event. Each one answers, or after probeTimeout (15000
    // ms) it reports "no answer", so the final title always comes.
    chromium->Navigate(T(Folder() + QStringLiteral("/index.html")));
    // Waits until the latest title starts with "done ", the title that finish sets once pending
    // drops to zero.
    const bool done = WaitUntil(
        [&] { return !titles.empty() && titles.back().startsWith(QStringLiteral("done ")); });
    EXPECT_TRUE(done) << (titles.empty() ? std::string("no title") : titles.back().toStdString());
    // After a timeout an empty object is returned; callers that assert it is not empty stop there.
    if (!done) return {};
    // mid(5) drops the five characters "done ", leaving the JSON of name to result.
    return QJsonDocument::fromJson(titles.back().mid(5).toUtf8()).object();
  }

  // The outside file as a fully encoded file: address, the form the outside spelling and the
  // localhost spelling are built from.
  QString OutsideUrl(const QString& name) const {
    return QUrl::fromLocalFile(outside_.filePath(name)).toString(QUrl::FullyEncoded);
  }
  QString OutsideFolder() const { return outside_.path(); }

 private:
  QTemporaryDir outside_;
};

// The nine ways a page reads an address; each is tried with every spelling below.
const char* const kWays[] = {"fetch",  "xhr", "syncXhr", "iframe", "frame",
                             "object", "img", "script",  "css"};

// The file each way reads.
QString FileFor(const QString& way) {
  // Frames and object load the page file, img the gif, script the js, and css the style sheet.
  // fetch, xhr and syncXhr fall through to the text file.
  if (way == QLatin1String("iframe") || way == QLatin1String("frame") ||
      way == QLatin1String("object"))
    return QStringLiteral("file.html");
  if (way == QLatin1String("img")) return QStringLiteral("file.gif");
  if (way == QLatin1String("script")) return QStringLiteral("file.js");
  if (way == QLatin1String("css")) return QStringLiteral("file.css");
  return QStringLiteral("file.txt");
}

TEST_F(OwnFolderTest, EveryWayOutOfTheFolderIsRefusedAsAMissingFileIs) {
  WriteFiles(OutsideFolder(), "OUTSIDE");
  WriteFiles(Folder() + QStringLiteral("/inside"), "inside");
  // Links inside the folder that lead out: to the outside folder, and to each of its files.
  ASSERT_TRUE(QFile::link(OutsideFolder(), Folder() + QStringLiteral("/out")));
  const QString outsideName = QFileInfo(OutsideFolder()).fileName();
  // base ends in a slash, so each spelling appends a path relative to the page's folder.
  const QString base = QUrl::fromLocalFile(Folder() + QStringLiteral("/")).toString();

  // Each way: the file outside, reached in each spelling, and for comparison the same file of the
  // folder and one that is not there.
  const std::vector<std::pair<QString, std::function<QString(const QString&)>>> spellings = {
      {QStringLiteral("outside"), [&](const QString& file) { return OutsideUrl(file); }},
      {QStringLiteral("climbing"),
       [&](const QString& file) {
         // Climbs two levels up from inside and then down into a folder named like the outside
         // one.
         return base + QStringLiteral("inside/../../%1/%2").arg(outsideName, file);
       }},
      {QStringLiteral("escaped"),
       [&](const QString& file) {
         return base + QStringLiteral("inside/%2e%2e/%2E%2e/%1/%2").arg(outsideName, file);
       }},
      {QStringLiteral("escapedSlash"),
       [&](const QString& file) {
         return base + QStringLiteral("inside%2F..%2F..%2F%1%2F%2").arg(outsideName, file);
       }},
      {QStringLiteral("link"), [&](const QString& file) { return base + "out/" + file; }},
      {QStringLiteral("linkCase"), [&](const QString& file) { return base + "OUT/" + file; }},
      {QStringLiteral("localhost"),
       [&](const QString& file) {
         // The same outside path with localhost as the host, which file: addresses also accept.
         return QStringLiteral("file://localhost") + QUrl(OutsideUrl(file)).path();
       }},
      {QStringLiteral("inside"), [&](const QString& file) { return base + "inside/" + file; }},
      {QStringLiteral("insideCase"), [&](const QString& file) { return base + "INSIDE/" + file; }},
      {QStringLiteral("missing"), [&](const QString& file) { return base + "none/" + file; }},
  };
  // One probe for each pair of way and spelling, named "way.spelling", for example "img.climbing";
  // nine ways times ten spellings give 90 probes.
  std::vector<std::array<QString, 3>> probes;
  for (const char* way : kWays) {
    for (const auto& [spelling, address] : spellings)
      probes.push_back({QLatin1String(way) + QLatin1Char('.') + spelling, QLatin1String(way),
                        address(FileFor(QLatin1String(way)))});
  }
  const QJsonObject results = RunProbes(probes);
  ASSERT_FALSE(results.isEmpty());
  // Prints every result, so the raw answers can be read by hand when a check fails.
  if (qEnvironmentVariableIsSet("SHELL_TEST_SHOW_PROBES")) {
    for (auto it = results.begin(); it != results.end(); ++it)
      std::printf("%s: %s\n", qPrintable(it.key()), qPrintable(it.value().toString()));
  }
  for (const char* way : kWays) {
    const auto result = [&](const QString& spelling) {
      return results.value(QLatin1String(way) + QLatin1Char('.') + spelling).toString();
    };
    // The folder's own file is read, in any case; the missing one fails somehow.
    EXPECT_TRUE(result(QStringLiteral("inside")).contains(QStringLiteral("inside")) ||
                result(QStringLiteral("inside")).contains(QStringLiteral("loaded")))
        << way << ": " << result(QStringLiteral("inside")).toStdString();
    // The upper-case INSIDE spelling must give the same answer as inside, so letter case does not
    // decide whether a file of the folder is read.
    EXPECT_EQ(result(QStringLiteral("insideCase")), result(QStringLiteral("inside"))) << way;
    // missing must differ from inside; otherwise matching it below would not show a refusal.
    EXPECT_NE(result(QStringLiteral("missing")), result(QStringLiteral("inside"))) << way;
    for (const auto& spelling :
         {QStringLiteral("outside"), QStringLiteral("climbing"), QStringLiteral("escaped"),
          QStringLiteral("escapedSlash"), QStringLiteral("link"), QStringLiteral("linkCase"),
          QStringLiteral("localhost")}) {
      // No text marked OUTSIDE may reach the page by any spelling.
      EXPECT_FALSE(result(spelling).contains(QStringLiteral("OUTSIDE")))
          << way << "." << spelling.toStdString() << ": " << result(spelling).toStdString();
      // Each outside spelling must end exactly as a missing file does, so a page cannot tell a
      // refused file from one that is not there.
      EXPECT_EQ(result(spelling), result(QStringLiteral("missing")))
          << way << "." << spelling.toStdString();
    }
  }
}

TEST_F(OwnFolderTest, APageReadsItsOwnJsonTextAndFrames) {
  // Files in subfolders of the page's folder, and below a link inside the folder that points at
  // one of them.
  WriteBytes(Folder() + QStringLiteral("/data/items.json"), R"({"items": ["one", "two"]})");
  WriteBytes(Folder() + QStringLiteral("/data/notes.txt"), "notes of the disc");
  WriteBytes(Folder() + QStringLiteral("/frames/inner.html"), "<p>inner frame</p>");
  WriteBytes(Folder() + QStringLiteral("/Pictures/Logo.gif"), QByteArray(kGif, 43));
  // A link inside the folder to another of its files is the folder's own.
  ASSERT_TRUE(
      QFile::link(Folder() + QStringLiteral("/data/notes.txt"), Folder() + QStringLiteral("/n")));
  // Addresses are relative to index.html. jsonCase and image use a letter case that differs from
  // the files on disk.
  const QJsonObject results = RunProbes({
      {QStringLiteral("json"), QStringLiteral("fetch"), QStringLiteral("data/items.json")},
      {QStringLiteral("jsonCase"), QStringLiteral("fetch"), QStringLiteral("DATA/Items.JSON")},
      {QStringLiteral("text"), QStringLiteral("xhr"), QStringLiteral("data/notes.txt")},
      {QStringLiteral("linkedText"), QStringLiteral("fetch"), QStringLiteral("n")},
      {QStringLiteral("frame"), QStringLiteral("iframe"), QStringLiteral("frames/inner.html")},
      {QStringLiteral("image"), QStringLiteral("img"), QStringLiteral("pictures/logo.GIF")},
  });
  EXPECT_EQ(results.value(QStringLiteral("json")).toString(),
            QStringLiteral(R"(text {"items": ["one", "two"]})"));
  // The differently cased address reads the same JSON.
  EXPECT_EQ(results.value(QStringLiteral("jsonCase")), results.value(QStringLiteral("json")));
  EXPECT_EQ(results.value(QStringLiteral("text")).toString(),
            QStringLiteral("status 200 text notes of the disc"));
  // The fetch probe reports only the text, while the xhr probe above also reports status 200.
  EXPECT_EQ(results.value(QStringLiteral("linkedText")).toString(),
            QStringLiteral("text notes of the disc"));
  EXPECT_EQ(results.value(QStringLiteral("frame")).toString(),
            QStringLiteral("load document inner frame"));
  // The image loaded, and its naturalWidth is 1.
  EXPECT_EQ(results.value(QStringLiteral("image")).toString(), QStringLiteral("loaded 1"));
}

TEST_F(OwnFolderTest, AClickedLinkOutOfTheFolderStillReachesTheShellAndLoads) {
  // The main frame's navigations are the link rules' to decide: the shell is asked, and what it
  // lets through loads, wherever it lies (the page that asked is gone then).
  WriteBytes(OutsideFolder() + QStringLiteral("/page.html"),
             Page(QStringLiteral("Outside"), {}).toUtf8());
  const QString target = OutsideUrl(QStringLiteral("page.html"));
  WritePage(QStringLiteral("index.html"),
            Page(QStringLiteral("Index"), {{"a", QStringLiteral("href=\"%1\"").arg(target)}}));
  // Opening the page records its own navigation; clearing leaves only the click's.
  Open(QStringLiteral("index.html"), QStringLiteral("Index"));
  browses.clear();
  Click(0);
  ASSERT_TRUE(WaitForTitle(QStringLiteral("Outside:ready")));
  // The click raises one OnBeforeBrowse, for the main frame, of type LinkClicked, and the outside
  // page then becomes the view's address.
  ASSERT_EQ(browses.size(), 1u);
  EXPECT_EQ(browses[0].url, target);
  EXPECT_TRUE(browses[0].isMain);
  EXPECT_EQ(browses[0].navType, TCefHandlerNavtype::LinkClicked);
  EXPECT_EQ(ViewUrl(), target);
}

TEST_F(OwnFolderTest, AWebPageReadsNoFileOfTheFolder) {
  WriteFiles(Folder(), "inside");
  const QString probes =
      QStringLiteral(
          "probe('fetch', 'fetch', '%1'); probe('img', 'img', '%2');"
          " probe('iframe', 'iframe', '%3');")
          .arg(FileUrl(QStringLiteral("file.txt")), FileUrl(QStringLiteral("file.gif")),
               FileUrl(QStringLiteral("file.html")));
  // The page comes from this server, so it is not a page of the folder, yet it probes the folder's
  // files by their file: addresses.
  THttpServer server;
  // probeTimeout is set to 3000 after kProbes has declared it, so loads that are refused without
  // an answer end within three seconds.
  server.AddPage("/index.html",
                 QStringLiteral("<!DOCTYPE html><html><head><title>Web</title></head><body>"
                                "<script>%1\nprobeTimeout = 3000;\n"
                                "addEventListener('load', function () {%2});"
                                "</script></body></html>")
                     .arg(kProbes, probes)
                     .toUtf8());
  chromium->Navigate(T(server.Url(QStringLiteral("/index.html"))));
  ASSERT_TRUE(WaitUntil(
      [&] { return !titles.empty() && titles.back().startsWith(QStringLiteral("done ")); }));
  const QJsonObject results = QJsonDocument::fromJson(titles.back().mid(5).toUtf8()).object();
  // fetch and img of a local file fail outright. The iframe may load some document, but never the
  // file's text.
  EXPECT_TRUE(results.value(QStringLiteral("fetch")).toString().startsWith(QStringLiteral("error")))
      << results.value(QStringLiteral("fetch")).toString().toStdString();
  EXPECT_EQ(results.value(QStringLiteral("img")).toString(), QStringLiteral("error"));
  EXPECT_FALSE(
      results.value(QStringLiteral("iframe")).toString().contains(QStringLiteral("inside")))
      << results.value(QStringLiteral("iframe")).toString().toStdString();
}

}  // namespace
}  // namespace shell::testing
