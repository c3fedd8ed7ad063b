/*
 * Injects a keyed script into the application world of the main frame and every subframe, and
 * answers that script's prompts for TEnginePage. Each bridge makes its own random key. The script
 * source is read once from resources, and the key is substituted into a copy of it. Answer parses
 * a prompt that begins with the key as JSON, passes download links to BeforeDownloadLink and other
 * navigations to BeforeFragmentNavigation, and replies "cancel" or "go".
 */
#include "engine/module/FragmentBridge.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

#include "engine/module/EnginePage.h"

namespace shell::engine {

namespace {

QString ResourceText(const QString& name) {
  QFile file(name);
  // A missing built-in resource aborts the process.
  if (!file.open(QIODevice::ReadOnly))
    qFatal("engine module: resource %s missing", qPrintable(name));
  return QString::fromUtf8(file.readAll());
}

// 128 bits from the system's generator, as hex digits.
QString NewKey() {
  QString key;
  for (int i = 0; i < 4; ++i) {
    // Each generate() gives 32 bits padded to 8 hex digits, so the key is always 32 digits.
    key +=
        QStringLiteral("%1").arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0'));
  }
  return key;
}

}  // namespace

TFragmentBridge::TFragmentBridge(TEnginePage& page) : page_(page) {
  const QString key = NewKey();
  prefix_ = key + QLatin1Char('\n');
  // The source is read once per process, and each bridge substitutes its own key into a copy of
  // it.
  static const QString source = ResourceText(QStringLiteral(":/engine/FragmentNavigations.js"));

  QWebEngineScript script;
  script.setName(QStringLiteral("cefFragmentNavigations"));
  script.setSourceCode(QString(source).replace(QStringLiteral("@KEY@"), key));
  script.setWorldId(QWebEngineScript::ApplicationWorld);
  script.setInjectionPoint(QWebEngineScript::DocumentCreation);
  script.setRunsOnSubFrames(true);
  page.scripts().insert(script);
}

std::optional<QString> TFragmentBridge::Answer(const QString& message) {
  // A prompt without the key is the page's own and gets no answer here.
  if (!message.startsWith(prefix_)) return std::nullopt;
  const QJsonObject request =
      QJsonDocument::fromJson(message.mid(prefix_.size()).toUtf8()).object();
  const QJsonValue url = request.value(QStringLiteral("url"));
  // A download request is cancelled even without a url; it is reported only when the url is a
  // string.
  if (const QJsonValue name = request.value(QStringLiteral("download")); name.isString()) {
    if (url.isString())
      page_.BeforeDownloadLink(url.toString(), name.toString(),
                               request.value(QStringLiteral("user")).toBool());
    return QStringLiteral("cancel");
  }
  // A missing or non-string url lets the navigation go, and absent "main" or "user" fields read as
  // false.
  const bool cancel =
      url.isString() &&
      page_.BeforeFragmentNavigation(url.toString(), request.value(QStringLiteral("main")).toBool(),
                                     request.value(QStringLiteral("user")).toBool());
  return cancel ? QStringLiteral("cancel") : QStringLiteral("go");
}

}  // namespace shell::engine
