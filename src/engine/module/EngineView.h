// One browser view of the module: a host widget (the one the component lays out) holding the
// QWebEngineView with its page, link script and events.
#pragma once

#include <QWebEngineView>
#include <QWidget>
#include <string>

#include "engine/module/DesktopHandOff.h"
#include "engine/module/ViewEvents.h"

namespace shell::engine {

class TEnginePage;
class TRendererRecovery;

// Asks the component before the engine's own context menu opens, notes the user's presses of
// mouse buttons and keys in the page for the hand-off rules, and keeps the keyboard focus out of
// the page until the user clicks into it.
class TEngineView : public QWebEngineView {
  Q_OBJECT
 public:
  TEngineView(TViewEvents& events, TDesktopHandOff& handOff, QWidget* parent);

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
  QWebEngineView* createWindow(QWebEnginePage::WebWindowType type) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void childEvent(QChildEvent* event) override;

 private:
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
  // Deletes the view now, or, from inside one of its own events, once that event has returned.
  void Destroy();

 protected:
  // Keys that the page leaves unhandled come back here; they end here and do not reach the
  // window, which would otherwise act on them (Esc closes the main window).
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;

 private:
  TViewEvents events_;
  TDesktopHandOff handOff_;
  TEngineView* view_;
  TEnginePage* page_;
  TRendererRecovery* recovery_;
};

}  // namespace shell::engine
