#include "engine/module/DesktopHandOff.h"

#include <QStringList>

namespace shell::engine {

bool IsLocalPage(const QUrl& page) {
  return page.scheme() == QLatin1String("file");
}

bool IsEngineScheme(const QUrl& url) {
  static const QStringList schemes = {
      QStringLiteral("http"), QStringLiteral("https"),      QStringLiteral("file"),
      QStringLiteral("data"), QStringLiteral("blob"),       QStringLiteral("about"),
      QStringLiteral("qrc"),  QStringLiteral("filesystem"),
  };
  return schemes.contains(url.scheme());
}

bool IsDesktopScheme(const QUrl& url) {
  const QString scheme = url.scheme();
  return scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
         scheme == QLatin1String("mailto");
}

namespace {

QUrl Document(const QUrl& page) {
  return page.adjusted(QUrl::RemoveFragment);
}

}  // namespace

void TDesktopHandOff::UserGesture(const QUrl& pageUrl, TClock::time_point now) {
  gesture_ = TGesture{Document(pageUrl), now};
}

bool TDesktopHandOff::ConsumeGesture(const QUrl& pageUrl, TClock::time_point now) {
  if (!gesture_) return false;
  const bool fresh =
      gesture_->page == Document(pageUrl) && now - gesture_->time <= kGestureLifetime;
  gesture_.reset();
  return fresh;
}

bool TDesktopHandOff::AllowPopup(const QUrl& pageUrl, const QUrl& target, bool userInitiated,
                                 TClock::time_point now) {
  if (IsLocalPage(pageUrl)) return true;
  return userInitiated && IsDesktopScheme(target) && ConsumeGesture(pageUrl, now);
}

bool TDesktopHandOff::AllowExternal(const QUrl& pageUrl, const QUrl& target,
                                    TClock::time_point now) {
  if (IsLocalPage(pageUrl)) return true;
  return IsDesktopScheme(target) && ConsumeGesture(pageUrl, now);
}

}  // namespace shell::engine
