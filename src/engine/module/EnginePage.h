// The view's page: asks the component before every navigation of every frame and before every new
// window (none is ever made), hands addresses of schemes the engine does not load to the desktop,
// and reports the document's own title. What a page can make come in a flood is bounded: titles
// go out at most once a frame (the latest), console messages so many a second.
#pragma once

#include <QPointer>
#include <QWebEnginePage>
#include <functional>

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

  // How the page's own boxes (alert, confirm, prompt, the leave-page question, the file chooser)
  // find the keyboard focus before they open and give it back after they have closed: a box takes
  // the focus away from the page, and the keys typed after it must reach the page again.
  using TFocusNow = std::function<QPointer<QWidget>(bool& inPage)>;
  using TFocusBack = std::function<void(const QPointer<QWidget>& focus, bool inPage)>;
  void SetFocusKeeper(TFocusNow now, TFocusBack back);

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
  QWebEnginePage* createWindow(WebWindowType type) override;
  void javaScriptAlert(const QUrl& securityOrigin, const QString& msg) override;
  bool javaScriptConfirm(const QUrl& securityOrigin, const QString& msg) override;
  bool javaScriptPrompt(const QUrl& securityOrigin, const QString& msg, const QString& defaultValue,
                        QString* result) override;
  QStringList chooseFiles(FileSelectionMode mode, const QStringList& oldFiles,
                          const QStringList& acceptedMimeTypes) override;
  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                int line, const QString& source) override;

 private:
  // Runs box and then gives the focus back to where it was before it.
  template <typename F>
  auto KeepingFocus(F&& box);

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
  TFocusNow focusNow_;
  TFocusBack focusBack_;
};

}  // namespace shell::engine
