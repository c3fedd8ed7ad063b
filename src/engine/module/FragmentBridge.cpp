#include "engine/module/FragmentBridge.h"

#include <QFile>
#include <QWebChannel>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

#include "engine/module/EnginePage.h"

namespace shell::engine {

namespace {

QString ResourceText(const QString& name) {
  QFile file(name);
  if (!file.open(QIODevice::ReadOnly))
    qFatal("engine module: resource %s missing", qPrintable(name));
  return QString::fromUtf8(file.readAll());
}

// The link script speaks the channel's message format itself: qwebchannel.js is not loaded.
const QString& LinkScriptSource() {
  static const QString source = ResourceText(QStringLiteral(":/engine/FragmentLinks.js"));
  return source;
}

}  // namespace

TFragmentBridge::TFragmentBridge(TEnginePage& page)
    : QObject(&page), page_(page), channel_(new QWebChannel(this)) {
  channel_->registerObject(QStringLiteral("cefFragmentBridge"), this);
  page.setWebChannel(channel_, QWebEngineScript::ApplicationWorld);

  QWebEngineScript script;
  script.setName(QStringLiteral("cefFragmentLinks"));
  script.setSourceCode(LinkScriptSource());
  script.setWorldId(QWebEngineScript::ApplicationWorld);
  script.setInjectionPoint(QWebEngineScript::DocumentCreation);
  script.setRunsOnSubFrames(false);
  page.scripts().insert(script);
}

bool TFragmentBridge::beforeFragmentNavigation(const QString& href) {
  return page_.AllowFragmentNavigation(href);
}

}  // namespace shell::engine
