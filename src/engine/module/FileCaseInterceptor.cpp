/*
 * Redirects a request for a local file that is missing as written to the path that
 * ResolveFileNameCase returns for it, keeping the query.
 */
#include "engine/module/FileCaseInterceptor.h"

#include <QFileInfo>
#include <QUrl>

#include "platform/FileNameCase.h"

namespace shell::engine {

TFileCaseInterceptor::TFileCaseInterceptor(QObject* parent)
    : QWebEngineUrlRequestInterceptor(parent) {}

void TFileCaseInterceptor::interceptRequest(QWebEngineUrlRequestInfo& info) {
  const QUrl url = info.requestUrl();
  if (!url.isLocalFile() || !url.host().isEmpty()) return;
  const QString path = url.toLocalFile();
  // Only a missing path is looked up; one that exists passes untouched.
  if (path.isEmpty() || QFileInfo::exists(path)) return;
  const std::optional<TString> real = ResolveFileNameCase(path.toStdU16String());
  if (!real) return;
  const QString realPath = QString::fromStdU16String(*real);
  // Getting the same path back leaves nothing to redirect to.
  if (realPath == path) return;
  QUrl target = QUrl::fromLocalFile(realPath);
  // The original query goes with the redirect, still escaped as it came.
  target.setQuery(url.query(QUrl::FullyEncoded), QUrl::StrictMode);
  info.redirect(target);
}

}  // namespace shell::engine
