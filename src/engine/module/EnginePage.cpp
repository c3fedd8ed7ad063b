#include "engine/module/EnginePage.h"

#include <QPointer>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <utility>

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

// The address of the document shown, with a fragment.
bool IsOwnFragment(const QUrl& target, const QUrl& current) {
  return target.isValid() && target.hasFragment() && target.scheme() == current.scheme() &&
         target.adjusted(QUrl::RemoveFragment) == current.adjusted(QUrl::RemoveFragment);
}

}  // namespace

TEnginePage::TEnginePage(QWebEngineProfile* profile, TViewEvents& events, TDesktopHandOff& handOff,
                         QObject* parent)
    : QWebEnginePage(profile, parent),
      events_(events),
      handOff_(handOff),
      fragments_(*this),
      titleChecks_([this] { CheckTitle(); }, this) {
  // The engine asks about an address of a scheme it does not load only when the navigation carries
  // the user's activation; the answer below then hands it to the desktop through the component,
  // never through the engine's own call to the desktop.
  settings()->setUnknownUrlSchemePolicy(
      QWebEngineSettings::AllowUnknownUrlSchemesFromUserInteraction);
  connect(this, &QWebEnginePage::newWindowRequested, this, &TEnginePage::OnNewWindowRequested);
  // The title is looked at once a frame at most, whatever the page does: the caption shows the
  // latest within a frame, and the ones in between would only keep the GUI thread and the window
  // system busy.
  connect(this, &QWebEnginePage::titleChanged, &titleChecks_, &TFrameThrottle::Request);
  // A page taken from the history may bring its title along before its document has one, and
  // then announce no change: the finished load reads the document's title once more.
  connect(this, &QWebEnginePage::loadFinished, this, &TEnginePage::ConfirmTitleFromDocument);
}

bool TEnginePage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
  // The module's own page is the first navigation after it was asked for.
  if (std::exchange(ownPagePending_, false) && isMainFrame &&
      url.scheme() == QLatin1String("data")) {
    return true;
  }
  const bool external = !IsEngineScheme(url);
  // A page that is not local reaches the desktop only as the hand-off rules allow; anything else
  // ends here unseen, as a blocked request would.
  if (external && !handOff_.AllowExternal(this->url(), url)) return false;
  const bool cancel = events_.BeforeBrowse(ComponentUrl(url), isMainFrame, ToNavtype(type),
                                           type == NavigationTypeRedirect);
  if (cancel) return false;
  if (!external) return true;
  events_.ExternalProtocol(ComponentUrl(url));
  return false;  // handed over: the engine neither navigates nor calls the desktop itself
}

void TEnginePage::ShowOwnPage(const QString& html, const QUrl& base) {
  ownPagePending_ = true;
  setHtml(html, base);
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
  // A blocked request ends here, unseen by the component, as a browser's pop-up blocker does.
  if (!handOff_.AllowPopup(this->url(), request.requestedUrl(), request.isUserInitiated())) return;
  // Whatever the component answers, no window is opened: the request is never taken up.
  events_.BeforePopup(popup);
}

void TEnginePage::SetFocusKeeper(TFocusNow now, TFocusBack back) {
  focusNow_ = std::move(now);
  focusBack_ = std::move(back);
}

template <typename F>
auto TEnginePage::KeepingFocus(F&& box) {
  bool inPage = false;
  const QPointer<QWidget> focus = focusNow_ ? focusNow_(inPage) : QPointer<QWidget>();
  const QPointer<TEnginePage> self(this);
  struct TBack {
    const QPointer<TEnginePage>& self;
    const QPointer<QWidget>& focus;
    bool inPage;
    ~TBack() {
      if (self && self->focusBack_) self->focusBack_(focus, inPage);
    }
  } back{self, focus, inPage};
  return box();
}

void TEnginePage::javaScriptAlert(const QUrl& securityOrigin, const QString& msg) {
  KeepingFocus([&] { QWebEnginePage::javaScriptAlert(securityOrigin, msg); });
}

bool TEnginePage::javaScriptConfirm(const QUrl& securityOrigin, const QString& msg) {
  // The engine asks its leave-page question through here too.
  return KeepingFocus([&] { return QWebEnginePage::javaScriptConfirm(securityOrigin, msg); });
}

bool TEnginePage::javaScriptPrompt(const QUrl& securityOrigin, const QString& msg,
                                   const QString& defaultValue, QString* result) {
  if (const std::optional<QString> answer = fragments_.Answer(msg)) {
    *result = *answer;
    return true;
  }
  return KeepingFocus(
      [&] { return QWebEnginePage::javaScriptPrompt(securityOrigin, msg, defaultValue, result); });
}

QStringList TEnginePage::chooseFiles(FileSelectionMode mode, const QStringList& oldFiles,
                                     const QStringList& acceptedMimeTypes) {
  return KeepingFocus(
      [&] { return QWebEnginePage::chooseFiles(mode, oldFiles, acceptedMimeTypes); });
}

void TEnginePage::LoadAddress(const QUrl& address) {
  // A same-document load is asked through the frame's script, which cannot tell it from a click;
  // it is reported as the component's own navigation.
  loadedFragment_ = IsOwnFragment(address, url()) ? ComponentUrl(address) : QString();
  load(address);
}

bool TEnginePage::BeforeFragmentNavigation(const QString& href, bool isMainFrame,
                                           bool userInitiated) {
  // Parsed as the engine's other navigations are, so the component sees "%zz" as "%25zz" here too.
  const QUrl target(href, QUrl::TolerantMode);
  if (!target.isValid() || !target.hasFragment()) return false;
  const QString address = ComponentUrl(target);
  CefModuleNavtype navType = userInitiated ? CEFMODULE_NAV_LINK_CLICKED : CEFMODULE_NAV_OTHER;
  if (isMainFrame) {
    if (!IsOwnFragment(target, url())) return false;
    if (address == loadedFragment_) navType = CEFMODULE_NAV_OTHER;
    loadedFragment_.clear();
  }
  return events_.BeforeBrowse(address, isMainFrame, navType, false);
}

void TEnginePage::BeforeDownloadLink(const QString& href, const QString& fileName,
                                     bool userInitiated) {
  const QUrl target(href, QUrl::TolerantMode);
  if (!userInitiated || !target.isValid() || !IsLocalPage(url()) || !IsLocalPage(target)) return;
  // Asked once the script's prompt has been answered: the save dialog is modal.
  const QString address = ComponentUrl(target);
  QPointer<TEnginePage> self(this);
  QMetaObject::invokeMethod(
      this,
      [self, address, fileName] {
        if (self) self->events_.SaveLink(address, fileName);
      },
      Qt::QueuedConnection);
}

bool TEnginePage::MayBeMadeFromAddress(const QString& title) const {
  // Chromium shows a document without a title by its file name or its address, so such a title
  // is a part of the address. A real title that happens to be one is merely confirmed later.
  if (title.isEmpty()) return true;
  for (const QUrl& address : {url(), requestedUrl()}) {
    // (A whole address cannot be decoded fully; its path can.)
    if (address.toString(QUrl::PrettyDecoded).contains(title) ||
        address.path(QUrl::FullyDecoded).contains(title) ||
        address.toString(QUrl::FullyEncoded).contains(title))
      return true;
  }
  return false;
}

void TEnginePage::CheckTitle() {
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

void TEnginePage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level,
                                           const QString& message, int line,
                                           const QString& source) {
  // A page that logs in a loop would keep the GUI thread writing to the standard error (and stop
  // it there once a pipe that nobody reads is full).
  if (!console_.Take(TConsoleBudget::TClock::now())) return;
  if (console_.LeftOut() > 0) {
    QWebEnginePage::javaScriptConsoleMessage(
        level, QStringLiteral("(%1 console messages left out)").arg(console_.LeftOut()), 0,
        QString());
  }
  QWebEnginePage::javaScriptConsoleMessage(level, message, line, source);
}

void TEnginePage::ConfirmTitleFromDocument() {
  // (At most once a frame for a page that changes its title in a loop: the checks come no more
  // often.)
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
