// The view's page: asks the component before every navigation of every frame and before every new
// window (none is ever made), hands addresses of schemes the engine does not load to the desktop,
// and reports the document's own title. What a page can make come in a flood is bounded: titles
// go out at most once a frame (the latest), console messages so many a second.
#pragma once

#include <QWebEnginePage>

#include "engine/module/ConsoleBudget.h"
#include "engine/module/DesktopHandOff.h"
#include "engine/module/FragmentBridge.h"
#include "engine/module/FrameThrottle.h"
#include "engine/module/ViewEvents.h"

class QWebEngineNewWindowRequest;

namespace shell::engine {

class TEnginePage : public QWebEnginePage {
  Q_OBJECT
 public:
  TEnginePage(QWebEngineProfile* profile, TViewEvents& events, TDesktopHandOff& handOff,
              QObject* parent);

  // Loads an address into the main frame (a same-document one is asked first, as any other).
  void LoadAddress(const QUrl& url);

  // Raises OnBeforeBrowse for a same-document fragment navigation that a frame is about to make;
  // true when the component takes it over and it must not happen. A main-frame address that is
  // not the current document's own with a fragment raises nothing.
  bool BeforeFragmentNavigation(const QString& href, bool isMainFrame, bool userInitiated);

  // A link with the download attribute that a frame follows; the engine downloads nothing. The
  // user's click on one in a local page asks the component to save what it links to, when that is
  // a local file; anything else ends here.
  void BeforeDownloadLink(const QString& href, const QString& fileName, bool userInitiated);

  // Shows a page of the module's own (not a navigation of the content: the component is not
  // asked), with base as its address.
  void ShowOwnPage(const QString& html, const QUrl& base);

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
  QWebEnginePage* createWindow(WebWindowType type) override;
  bool javaScriptPrompt(const QUrl& securityOrigin, const QString& msg, const QString& defaultValue,
                        QString* result) override;
  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                int line, const QString& source) override;

 private:
  void OnNewWindowRequested(QWebEngineNewWindowRequest& request);
  void CheckTitle();
  bool MayBeMadeFromAddress(const QString& title) const;
  void ConfirmTitleFromDocument();
  void ReportTitle(const QString& title);

  TViewEvents& events_;
  TDesktopHandOff& handOff_;
  TFragmentBridge fragments_;
  // A same-document address that LoadAddress has just asked the engine for.
  QString loadedFragment_;
  bool ownPagePending_ = false;
  unsigned directReports_ = 0;  // titles reported straight from the engine
  TFrameThrottle titleChecks_;
  TConsoleBudget console_;
};

}  // namespace shell::engine
