#include "engine/module/EnginePage.h"

#include <QPointer>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineScript>

namespace shell::engine {

namespace {

CefModuleNavtype ToNavtype(QWebEnginePage::NavigationType type) {
  switch (type) {
    case QWebEnginePage::NavigationTypeLinkClicked:
      return CEFMODULE_NAV_LINK_CLICKED;
    case QWebEnginePage::NavigationTypeFormSubmitted:
      return CEFMODULE_NAV_FORM_SUBMITTED;
    case QWebEnginePage::NavigationTypeBackForward:
      return CEFMODULE_NAV_BACK_FORWARD;
    case QWebEnginePage::NavigationTypeReload:
      return CEFMODULE_NAV_RELOAD;
    default:  // typed addresses, scripts and redirects
      return CEFMODULE_NAV_OTHER;
  }
}

QString ComponentUrl(const QUrl& url) {
  return url.toString(QUrl::FullyEncoded);
}

}  // namespace

TEnginePage::TEnginePage(QWebEngineProfile* profile, TViewEvents& events, QObject* parent)
    : QWebEnginePage(profile, parent), events_(events) {
  connect(this, &QWebEnginePage::newWindowRequested, this, &TEnginePage::OnNewWindowRequested);
  connect(this, &QWebEnginePage::titleChanged, this, &TEnginePage::OnTitleChanged);
  // A page taken from the history may bring its title along before its document has one, and
  // then announce no change: the finished load reads the document's title once more.
  connect(this, &QWebEnginePage::loadFinished, this, &TEnginePage::ConfirmTitleFromDocument);
}

bool TEnginePage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
  const bool cancel = events_.BeforeBrowse(ComponentUrl(url), isMainFrame, ToNavtype(type),
                                           type == NavigationTypeRedirect);
  return !cancel;
}

QWebEnginePage* TEnginePage::createWindow(WebWindowType) {
  return nullptr;
}

void TEnginePage::OnNewWindowRequested(QWebEngineNewWindowRequest& request) {
  const QString url = ComponentUrl(request.requestedUrl());
  const QRect geometry = request.requestedGeometry();
  CefModulePopup popup{};
  popup.Url = ToModuleString(url);
  popup.X = geometry.x();
  popup.Y = geometry.y();
  popup.Width = geometry.width();
  popup.Height = geometry.height();
  popup.GeometrySet = geometry.isValid() ? 1 : 0;
  popup.Dialog = request.destination() == QWebEngineNewWindowRequest::InNewDialog ? 1 : 0;
  popup.UserInitiated = request.isUserInitiated() ? 1 : 0;
  // Whatever the component answers, no window is opened: the request is never taken up.
  events_.BeforePopup(popup);
}

std::optional<QString> TEnginePage::SameDocumentFragment(const QString& href) const {
  const QUrl target(href, QUrl::StrictMode);
  const QUrl current = url();
  if (!target.isValid() || !target.hasFragment() || target.scheme() != current.scheme() ||
      target.adjusted(QUrl::RemoveFragment) != current.adjusted(QUrl::RemoveFragment)) {
    return std::nullopt;
  }
  return ComponentUrl(target);
}

bool TEnginePage::AllowFragmentNavigation(const QString& href) {
  const std::optional<QString> url = SameDocumentFragment(href);
  if (!url) return false;
  return !events_.BeforeBrowse(*url, true, CEFMODULE_NAV_LINK_CLICKED, false);
}

bool TEnginePage::MayBeMadeFromAddress(const QString& title) const {
  // Chromium shows a document without a title by its file name or its address, so such a title
  // is a part of the address. A real title that happens to be one is merely confirmed later.
  if (title.isEmpty()) return true;
  for (const QUrl& address : {url(), requestedUrl()}) {
    if (address.toString(QUrl::FullyDecoded).contains(title) ||
        address.toString(QUrl::FullyEncoded).contains(title))
      return true;
  }
  return false;
}

void TEnginePage::OnTitleChanged() {
  // The engine's report is the page's title, and goes out at once (a busy renderer must not hold
  // it back), unless Chromium may have made it up from the address: then the document's own title
  // is read, in the world of the module's own scripts, and reported instead.
  const QString reported = title();
  if (MayBeMadeFromAddress(reported)) {
    ConfirmTitleFromDocument();
    return;
  }
  ++directReports_;
  ReportTitle(reported);
  // Chromium passes on no more than this many characters of a title; the rest is read from the
  // document.
  constexpr qsizetype kEngineTitleLimit = 4096;
  if (reported.size() >= kEngineTitleLimit) ConfirmTitleFromDocument();
}

void TEnginePage::ConfirmTitleFromDocument() {
  QPointer<TEnginePage> self(this);
  const unsigned reportsBefore = directReports_;
  runJavaScript(QStringLiteral("document.title"), QWebEngineScript::ApplicationWorld,
                [self, reportsBefore](const QVariant& title) {
                  // No value when the document went away before the script ran; a title that
                  // the engine reported meanwhile is newer than what the script read.
                  if (self && title.isValid() && self->directReports_ == reportsBefore)
                    self->ReportTitle(title.toString());
                });
}

void TEnginePage::ReportTitle(const QString& title) {
  events_.TitleChange(title);
}

}  // namespace shell::engine
