// One browser view of the module: a host widget (the one the component lays out) holding the
// QWebEngineView with its page, link script and events.
#pragma once

#include <QPointer>
#include <QWebEngineView>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "engine/module/DesktopHandOff.h"
#include "engine/module/ViewEvents.h"

class QMenu;
class QWebEngineContextMenuRequest;
class QPrinter;
class QShortcut;

namespace shell::engine {

class TEnginePage;
class TFindBar;
class TRendererRecovery;

// Asks the component before the engine's own context menu opens, notes the user's presses of
// mouse buttons and keys in the page for the hand-off rules, and keeps the keyboard focus out of
// the page until the user clicks into it.
class TEngineView : public QWebEngineView {
  Q_OBJECT
 public:
  TEngineView(TViewEvents& events, TDesktopHandOff& handOff, QWidget* parent);

  // Gives the keyboard focus back to focus, where it was before a box or bar took it: into the
  // page when it was there (to the page's present render widget when that one has gone).
  void RestoreFocus(const QPointer<QWidget>& focus, bool wasInPage);
  // Where the keyboard focus of the view's window is now, and whether it is in the page.
  QPointer<QWidget> WindowFocus(bool& inPage) const;
  // Moves the focus into the page to its first element that takes it (the last when backwards),
  // as Tab does.
  void FocusFirstElement(bool backwards);

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
  QWebEngineView* createWindow(QWebEnginePage::WebWindowType type) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void childEvent(QChildEvent* event) override;

 private:
  // Makes each item of the engine's own menu work, or leaves it out.
  void KeepWorkingItems(QMenu& menu, const QWebEngineContextMenuRequest& request);
  void ClaimClickFocus(QWidget* widget);
  bool Holds(const QWidget* widget) const;
  void KeepFocusOutUnlessClicked(Qt::FocusReason reason);
  void OnFocusChanged(QWidget* now);

  TViewEvents& events_;
  TDesktopHandOff& handOff_;
  bool clickedInto_ = false;  // the user's click put the keyboard focus into the page
};

class TModuleView : public QWidget {
  Q_OBJECT
 public:
  // contentFolder: the folder whose files the pages may read, in the system's bytes.
  TModuleView(QWidget* parent, QWebEngineProfile* profile, const CefModuleCallbacks& callbacks,
              const std::string& contentFolder);
  ~TModuleView() override;

  void Navigate(const QString& address);
  bool CanGoBack() const;
  void GoBack();
  void FocusPage(bool backwards);
  // Deletes the view now, or, from inside one of its own events, once that event has returned.
  void Destroy();

 protected:
  // Keys that the page leaves unhandled come back here; they end here and do not reach the
  // window, which would otherwise act on them (Esc closes the main window).
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;

 private:
  void AddReadingKeys();
  void Zoom(double factor);
  void OpenFindBar();
  // F3 and Shift+F3: the next or previous match, or the bar when it is not shown.
  void FindNext(bool backwards);
  void CloseFindBar();
  void Print();
  void OnFullScreenRequested(bool on);
  void LeaveFullScreenOrFindBar();

  TViewEvents events_;
  TDesktopHandOff handOff_;
  TEngineView* view_;
  TEnginePage* page_;
  TRendererRecovery* recovery_;
  TFindBar* findBar_;
  QShortcut* escape_ = nullptr;  // only while full screen or the find bar is shown
  // Where the focus was before the find bar took it.
  QPointer<QWidget> focusBeforeFindBar_;
  bool focusWasInPage_ = false;
  bool fullScreen_ = false;
  std::unique_ptr<QPrinter> printer_;  // while a print is under way
};

}  // namespace shell::engine
