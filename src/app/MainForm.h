// The shell's one window: a toolbar with Back above the browser view. Its caption follows the
// page title, Esc closes it while the window itself holds the focus, and closing it ends the
// process.
#pragma once

#include <QAction>
#include <QList>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>
#include <functional>
#include <memory>

#include "app/QtPopupMenu.h"
#include "app/QtUserDialogs.h"
#include "engine/Chromium.h"
#include "links/Navigation.h"
#include "platform/Platform.h"
#include "save/SaveCommands.h"

namespace shell {

class TIdleActionUpdates;

class TMainForm : public QWidget, private INavigationHost {
  Q_OBJECT
 public:
  // contentFolder: the folder whose files the pages may read; empty: AppDir, the folder the shell
  // started from.
  explicit TMainForm(IPlatform& platform, TString contentFolder = {});
  ~TMainForm() override;

  // The designed components, in the order of the design.
  QIcon ilToolBar;
  QToolBar* tlbToolBar = nullptr;
  QToolButton* btnBack = nullptr;
  QList<QAction*> ActionList;
  QAction* actPrev = nullptr;
  QMenu* pmChromeMenu = nullptr;
  QAction* actSaveAs = nullptr;
  QAction* N2 = nullptr;
  TChromium* Chromium = nullptr;

  void FormCreate();
  void CreateChromium();
  void actPrevUpdate();
  void actPrevExecute();
  void actSaveAsUpdate();
  void actSaveAsExecute();

  // Ends the process with exit code 0 after taking everything down in order; never returns.
  [[noreturn]] void EndProcess();

  // What stands between a request to end and EndProcess: it runs the given end at once or, while
  // a copy is under way, once the copy has cleaned up. Without one the end comes at once.
  using TEndGate = std::function<void(std::function<void()> end)>;
  void SetEndGate(TEndGate gate) { endGate_ = std::move(gate); }
  // Every way of ending the shell comes here: closing the window, the end of the session.
  void RequestEnd();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateDesignedComponents();
  void FormKeyPress(char16_t& Key);
  void ChromiumTitleChange(void* sender, ICefBrowser* browser, const TString& title, bool& Result);

  TWindowHandle OwnerWindow() const override;
  void Navigate(const TString& url) override;

  IPlatform& platform_;
  TString contentFolder_;
  TQtUserDialogs dialogs_;
  TLinkRouter router_;
  TQtPopupMenu popupMenu_;
  TSaveCommands saveCommands_;
  TIdleActionUpdates* idleUpdates_ = nullptr;
  TEndGate endGate_;
};

}  // namespace shell
