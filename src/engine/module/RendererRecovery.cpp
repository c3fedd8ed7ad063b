/*
 * Builds the local error page and restores a page whose renderer died. Recover runs through a
 * queued connection, so it runs after the termination signal has been handled. TCrashPolicy, given
 * the page's current URL, then chooses between a reload and the error page, whose link is the
 * first start address.
 */
#include "engine/module/RendererRecovery.h"

#include "engine/module/EnginePage.h"

namespace shell::engine {

QString RendererErrorPage(const QUrl& start) {
  // The address is fully encoded and then HTML-escaped, so a quote or an ampersand in it cannot
  // close the href attribute early.
  const QString href = start.toString(QUrl::FullyEncoded).toHtmlEscaped();
  return QStringLiteral(
             "<!DOCTYPE html><html lang=\"ru\"><head><meta charset=\"utf-8\">"
             "<title>Не удалось показать страницу</title><style>"
             "body{margin:0;font:16px sans-serif;color:#222;background:#fff}"
             "h1{position:absolute;left:20px;top:20px;margin:0;font-size:22px}"
             "p{position:absolute;left:20px;top:60px;margin:0}"
             "a{position:absolute;left:20px;top:100px;width:320px;height:40px;line-height:40px;"
             "display:block;text-align:center;background:#cde;color:#00c}"
             "</style></head><body><h1>Не удалось показать страницу</h1>"
             "<p>Страница перестала работать.</p>"
             "<a id=\"start\" href=\"%1\">Перейти на начальную страницу</a></body></html>")
      .arg(href);
}

// The page is the parent, so this object is destroyed with it and page_ never dangles while
// Recover can run.
TRendererRecovery::TRendererRecovery(TEnginePage& page) : QObject(&page), page_(page) {
  // The page is taken up again once the engine has finished with the process that went away.
  connect(&page_, &QWebEnginePage::renderProcessTerminated, this, &TRendererRecovery::Recover,
          Qt::QueuedConnection);
}

void TRendererRecovery::SetStartPage(const QUrl& start) {
  // Only the first call counts; later addresses are ignored once start_ is non-empty.
  if (start_.isEmpty()) start_ = start;
}

void TRendererRecovery::Recover() {
  switch (policy_.RendererDied(page_.url())) {
    case TCrashPolicy::TAction::Reload:
      page_.triggerAction(QWebEnginePage::Reload);
      break;
    case TCrashPolicy::TAction::ShowErrorPage:
      page_.ShowOwnPage(RendererErrorPage(start_), start_);
      break;
  }
}

}  // namespace shell::engine
