#include "engine/module/FileRequestRule.h"

#include "platform/FileNameCase.h"

namespace shell::engine {

std::optional<std::string> NativePathOfFileUrl(const QUrl& url) {
  if (url.scheme() != QLatin1String("file") || !url.host(QUrl::FullyEncoded).isEmpty())
    return std::nullopt;
  const QByteArray bytes = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
  if (bytes.isEmpty() || bytes.contains('\0')) return std::nullopt;
  return bytes.toStdString();
}

QUrl FileUrlOfNativePath(const std::string& path, const QUrl& query) {
  const QByteArray bytes(path.data(), static_cast<qsizetype>(path.size()));
  const QString text = QString::fromUtf8(bytes);
  // A UTF-8 path in the usual spelling of a file: address; any other bytes escaped one by one.
  QUrl url = text.toUtf8() == bytes
                 ? QUrl::fromLocalFile(text)
                 : QUrl::fromEncoded("file://" + bytes.toPercentEncoding("/"), QUrl::StrictMode);
  if (query.hasQuery()) url.setQuery(query.query(QUrl::FullyEncoded), QUrl::StrictMode);
  return url;
}

TFileRequestAnswer AnswerFileRequest(const QUrl& url, bool fromPage,
                                     const TContentFolder& folder) noexcept {
  using TKind = TFileRequestAnswer::TKind;
  try {
    if (url.scheme() != QLatin1String("file")) return {};
    const std::optional<std::string> path = NativePathOfFileUrl(url);
    // A host names another machine's file (or this one's by a detour): never one of the folder.
    if (!path) return {fromPage ? TKind::Refuse : TKind::Pass, {}};
    const TFolderPlace place = folder.Place(*path);
    // (The main frame's document passes wherever it lies; it is only looked for in any case.)
    if (place == TFolderPlace::Outside) return {fromPage ? TKind::Refuse : TKind::Pass, {}};
    if (place == TFolderPlace::Inside) return {};
    // Not there as written: the entry a case-insensitive disc would open, if there is one there
    // and in the folder (the redirected request is asked again, and passes).
    const std::optional<std::string> real = ResolveNativeFileNameCase(*path);
    if (!real || *real == *path) return {};
    if (fromPage && folder.Place(*real) != TFolderPlace::Inside) return {TKind::Refuse, {}};
    return {TKind::Redirect, FileUrlOfNativePath(*real, url)};
  } catch (...) {
    return {fromPage ? TKind::Refuse : TKind::Pass, {}};
  }
}

}  // namespace shell::engine
