// The browser component: a widget that loads the engine module at run time, hosts its view and
// hands its navigations, pop-up requests, context menus and titles to the shell's handlers.
#pragma once

#include <QWidget>
#include <exception>
#include <functional>
#include <memory>

#include "events/CefEvents.h"
#include "sysutils/SysUtils.h"

namespace shell {

// The engine module lacks an entry point that the component needs.
class ECefException : public Exception {
 public:
  using Exception::Exception;
};

// Process-wide settings, read when the engine is loaded on the first browser creation.
extern TString EngineLibraryPath;  // default "libcef.so"
extern TString EngineLocalesPath;

// Receives every exception that an event handler lets out, so that none crosses into the engine.
void SetCefExceptionHandler(std::function<void(std::exception_ptr)> handler);

// Runs action outside the engine's events: at once when no event is being delivered, otherwise
// from the event loop once the outermost event has returned to the engine. An event reaches its
// handler from inside one of Chromium's tasks, and Chromium runs none of its tasks before that one
// has returned, not even in a modal loop that the handler opens: a message box or menu opened
// there would see no title, navigation or other event of the engine until it was closed.
void CefRunOutsideEvents(std::function<void()> action);

class TChromium;

// Receives every address of a scheme that the engine does not load itself (mailto:, a program's
// own scheme) which a view's page navigates to and the engine hands to the desktop; without a
// handler such addresses are dropped.
void SetCefExternalProtocolHandler(
    std::function<void(TChromium& view, const TString& url)> handler);

// Shuts the engine down and unloads the module; for the end of the process, after every view is
// gone. Does nothing when the engine was never loaded.
void CefShutdown();

struct TChromiumOptions {
  bool AcceleratedPaintingDisabled = false;
  bool AcceleratedFiltersDisabled = false;
  bool AcceleratedPluginsDisabled = false;
};

class TChromium : public QWidget {
  Q_OBJECT
 public:
  // owner: the widget that destroys the view; the view fills its parent's layout slot.
  explicit TChromium(QWidget* owner);
  ~TChromium() override;

  TChromiumOptions& Options() { return options_; }

  // The folder whose files the view's pages may read: their images, scripts, style sheets, frames,
  // objects and fetches. A page's request for any other local file is refused as the engine refuses
  // a missing one (links followed, ".." and case variants included); the main frame's navigations
  // stay with OnBeforeBrowse. Read when the browser is created; empty (the default): the pages
  // read no local file.
  TString ContentFolder;

  // Loads the engine on first use and creates the view's browser, then loads the address: a URL,
  // or an absolute file path that loads as its file:// address. Throws EOSError when the module
  // cannot be loaded and ECefException when it lacks an entry point; without a browser the
  // address is dropped.
  void Navigate(const TString& url);

  // The view's browser; null until it is created. A Navigate whose engine failed to load leaves it
  // null, and a later Navigate tries to load the engine again.
  ICefBrowser* Browser() const;

  TOnBeforeBrowse OnBeforeBrowse;
  TOnBeforePopup OnBeforePopup;
  TOnBeforeMenu OnBeforeMenu;
  TOnTitleChange OnTitleChange;

 private:
  class TBrowser;
  TChromiumOptions options_;
  std::unique_ptr<TBrowser> browser_;
};

}  // namespace shell
