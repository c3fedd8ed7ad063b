// autorun-check against the engine itself, file for file: every page of a folder that the check
// reads is loaded by Qt WebEngine in a view, and every file: request it makes is recorded (a URL
// request interceptor); the shell's own link decisions stand between the page and every frame it
// loads, as in the shell. Then, from the check's JSON for the same folder:
//   - every file the engine requests with a page is one the check follows from it (its "loads",
//     with those of the style sheets and frames it loads in turn);
//   - every file the check reports missing (missing-resource, and the missing page of a frame) is
//     one the engine requests, except the candidates the engine picks among for other screens
//     (srcset, image-set(), a picture's sources) and a <track>, which it may leave for later.
// The pages make no loads from scripts at run time: such loads are outside the check, and so
// outside this comparison.
//   autorun_check_engine_test FOLDER
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QSet>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>
#include <cstdio>
#include <exception>
#include <sstream>

#include "links/Navigation.h"
#include "platform/posix/IconvText.h"
#include "tools/autorun-check/DryRunPlatform.h"
#include "tools/autorun-check/LinkCheck.h"
#include "tools/autorun-check/Report.h"

namespace {

// Every file: request, as the path it asks for.
class TFileRequests : public QWebEngineUrlRequestInterceptor {
 public:
  void interceptRequest(QWebEngineUrlRequestInfo& info) override {
    if (info.requestUrl().isLocalFile()) Paths.insert(info.requestUrl().toLocalFile());
    last_.start();
  }
  qint64 QuietFor() const { return last_.isValid() ? last_.elapsed() : 0; }
  QSet<QString> Paths;

 private:
  QElapsedTimer last_;
};

// The shell's decision on every navigation of a frame: the link router over a platform that
// only records, so that a file it hands to the desktop is never loaded by the engine.
class TShellPage : public QWebEnginePage {
 public:
  TShellPage(QWebEngineProfile* profile, const QString& folder)
      : QWebEnginePage(profile),
        platform_(shell::Utf8ToUtf16((folder + "/").toStdString()), shell::UserAnsiCodePage()),
        router_(platform_, platform_, platform_) {}

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType /*type*/,
                               bool isMainFrame) override {
    if (isMainFrame) return true;  // the page under test, loaded directly
    bool taken = true;
    try {
      taken =
          router_.ProcessLink(shell::Utf8ToUtf16(url.toString(QUrl::FullyEncoded).toStdString()));
    } catch (const std::exception&) {
    }
    platform_.TakeActions();
    return !taken;
  }

 private:
  shell::check::TDryRunPlatform platform_;
  shell::TLinkRouter router_;
};

// The files a page has the engine load, by the check's account: its own loads and those of what
// it loads, each once.
QSet<QString> Followed(const QJsonObject& loads, const QString& page) {
  QSet<QString> followed{page};
  QStringList pending{page};
  while (!pending.isEmpty()) {
    const QString next = pending.takeLast();
    for (const QJsonValue& file : loads[next].toArray())
      if (!followed.contains(file.toString())) {
        followed.insert(file.toString());
        pending.append(file.toString());
      }
  }
  return followed;
}

QString PathOfUrl(const QString& url) {
  return QUrl(url).adjusted(QUrl::RemoveFragment | QUrl::RemoveQuery).toLocalFile();
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: autorun_check_engine_test FOLDER\n");
    return 2;
  }
  const QString folder = QDir(QString::fromLocal8Bit(argv[1])).canonicalPath();
  std::ostringstream json;
  shell::check::WriteJson(shell::check::CheckFolder(folder.toStdString(), {}), json);
  const QJsonObject result =
      QJsonDocument::fromJson(QByteArray::fromStdString(json.str())).object();
  const QJsonObject loads = result["loads"].toObject();
  const QString prefix = folder + "/";
  auto relative = [&](const QString& path) {
    return path.startsWith(prefix) ? path.mid(prefix.size()) : path;
  };

  TFileRequests requests;
  QWebEngineProfile profile;
  profile.setUrlRequestInterceptor(&requests);
  QMap<QString, QSet<QString>> requested;  // page -> files
  QStringList pages;
  for (const QJsonValue& page : result["pages"].toArray())
    if (!page["styleSheet"].toBool()) pages.append(page["page"].toString());
  int failures = 0;
  for (const QString& page : pages) {
    QWebEngineView view;
    TShellPage shellPage(&profile, folder);
    view.setPage(&shellPage);
    view.resize(800, 600);
    view.show();
    requests.Paths.clear();
    bool finished = false;
    QObject::connect(&shellPage, &QWebEnginePage::loadFinished, [&](bool) { finished = true; });
    shellPage.load(QUrl::fromLocalFile(prefix + page));
    // Until the load has finished and a second has passed without another request.
    QElapsedTimer waited;
    waited.start();
    while (!(finished && requests.QuietFor() > 1000) && waited.elapsed() < 30000)
      app.processEvents(QEventLoop::AllEvents, 50);
    if (!finished) {
      std::printf("FAIL %s: the engine did not finish loading it\n", qPrintable(page));
      ++failures;
    }
    for (const QString& path : requests.Paths) requested[page].insert(relative(path));
    const QSet<QString> followed = Followed(loads, page);
    QStringList sorted(requested[page].begin(), requested[page].end());
    sorted.sort();
    for (const QString& file : sorted) {
      if (followed.contains(file)) continue;
      std::printf("FAIL %s: the engine loads %s, which the check does not follow\n",
                  qPrintable(page), qPrintable(file));
      ++failures;
    }
    std::printf("%s: the engine loads %lld files\n", qPrintable(page),
                static_cast<long long>(sorted.size()));
  }

  // Every missing file that the check reports, on a page or a style sheet, is one the engine
  // asks for with some page that loads it.
  size_t missing = 0;
  for (const QJsonValue& entry : result["pages"].toArray()) {
    const QString from = entry["page"].toString();
    for (const QJsonValue& link : entry["links"].toArray()) {
      for (const QJsonValue& finding : link["findings"].toArray()) {
        const QString kind = finding["kind"].toString();
        const bool framePage = kind == "missing-target" &&
                               link["action"].toString().contains("error page") &&
                               link["action"].toString().endsWith("when the page loads");
        if (kind != "missing-resource" && !framePage) continue;
        if (link["candidate"].toBool() || link["element"].toString() == "track") continue;
        const QString file = relative(PathOfUrl(link["url"].toString()));
        bool asked = false;
        for (const QString& page : pages)
          asked = asked || (requested[page].contains(file) && Followed(loads, page).contains(from));
        ++missing;
        if (asked) continue;
        std::printf("FAIL %s:%d: the check reports %s missing, which the engine never asks for\n",
                    qPrintable(from), link["line"].toInt(), qPrintable(file));
        ++failures;
      }
    }
  }
  std::printf("%lld pages, %zu missing files reported: %d disagreements\n",
              static_cast<long long>(pages.size()), missing, failures);
  return failures == 0 && !pages.isEmpty() && missing > 0 ? 0 : 1;
}
