#include "engine/module/FileCaseInterceptor.h"

#include <QFileInfo>
#include <QUrl>

#include "platform/posix/CaseInsensitivePath.h"

namespace shell::engine {

namespace {

constexpr int kAnyCodePage = 1252;

}  // namespace

TFileCaseInterceptor::TFileCaseInterceptor(QObject* parent)
    : QWebEngineUrlRequestInterceptor(parent), text_(kAnyCodePage) {}

void TFileCaseInterceptor::interceptRequest(QWebEngineUrlRequestInfo& info) {
  const QUrl url = info.requestUrl();
  if (!url.isLocalFile() || !url.host().isEmpty()) return;
  const QString path = url.toLocalFile();
  if (path.isEmpty() || QFileInfo::exists(path)) return;
  const std::optional<std::string> real = ResolveCaseInsensitive(path.toStdString(), text_);
  if (!real) return;
  const QString realPath = QString::fromStdString(*real);
  if (realPath == path) return;
  QUrl target = QUrl::fromLocalFile(realPath);
  target.setQuery(url.query(QUrl::FullyEncoded), QUrl::StrictMode);
  info.redirect(target);
}

}  // namespace shell::engine
