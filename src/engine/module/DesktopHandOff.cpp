/*
 * Decides whether a page's pop-up or external address may be handed on. File pages always may. Any
 * other page needs a desktop scheme and an unused press on the same document. Presses wait in a
 * queue, oldest first.
 */
#include "engine/module/DesktopHandOff.h"

#include <QStringList>

namespace shell::engine {

bool IsLocalPage(const QUrl& page) {
  return page.scheme() == QLatin1String("file");
}

bool IsEngineScheme(const QUrl& url) {
  // Any scheme not listed, mailto among them, counts as external.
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

// Presses on page#a still count for page#b, because they are the same document.
QUrl Document(const QUrl& page) {
  return page.adjusted(QUrl::RemoveFragment);
}

}  // namespace

void TDesktopHandOff::UserGesture(const QUrl& pageUrl, TClock::time_point now) {
  // Presses on another document, or too old, serve nothing any more.
  const QUrl document = Document(pageUrl);
  // This keeps the queue limited to fresh presses on one document.
  std::erase_if(gestures_, [&](const TGesture& gesture) {
    return gesture.page != document || now - gesture.time > kGestureLifetime;
  });
  gestures_.push_back(TGesture{document, now});
}

bool TDesktopHandOff::ConsumeGesture(const QUrl& pageUrl, TClock::time_point now) {
  const QUrl document = Document(pageUrl);
  // Stale presses are thrown away as the queue is scanned. For example, with presses at 0 s and 3
  // s and a request at 6 s, the first is too old and is dropped, and the second is used.
  while (!gestures_.empty()) {
    const TGesture oldest = gestures_.front();
    gestures_.pop_front();
    if (oldest.page == document && now - oldest.time <= kGestureLifetime) return true;
  }
  return false;
}

bool TDesktopHandOff::AllowPopup(const QUrl& pageUrl, const QUrl& target, bool userInitiated,
                                 TClock::time_point now) {
  // No press is consumed here.
  if (IsLocalPage(pageUrl)) return true;
  // Because of short-circuiting, a press is spent only on a user-initiated request for a desktop
  // scheme.
  return userInitiated && IsDesktopScheme(target) && ConsumeGesture(pageUrl, now);
}

bool TDesktopHandOff::AllowExternal(const QUrl& pageUrl, const QUrl& target,
                                    TClock::time_point now) {
  if (IsLocalPage(pageUrl)) return true;
  return IsDesktopScheme(target) && ConsumeGesture(pageUrl, now);
}

}  // namespace shell::engine
