#include "app/MainForm.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QVBoxLayout>
#include <cstdlib>
#include <functional>
#include <utility>

#include "app/Application.h"
#include "app/GradientToolBar.h"
#include "app/IdleActionUpdates.h"
#include "app/QtSaveDialog.h"
#include "app/X11WindowName.h"
#include "save/SelectedObject.h"

namespace shell {

namespace {

constexpr int kClientWidth = 974;
constexpr int kClientHeight = 635;
constexpr int kToolBarHeight = 41;
constexpr QSize kButtonSize(97, 38);
constexpr QSize kPictureSize(32, 32);

}  // namespace

TMainForm::TMainForm(IPlatform& platform, TString contentFolder)
    : platform_(platform),
      contentFolder_(std::move(contentFolder)),
      dialogs_(this),
      router_(platform, dialogs_, *this),
      saveCommands_(platform, popupMenu_,
                    [this] { return std::make_unique<TQtSaveDialog>(this); }) {
  CreateDesignedComponents();
  Application()->Guarded([this] { FormCreate(); });
  idleUpdates_ = new TIdleActionUpdates(this, [this] {
    if (isVisible() && isEnabled()) actPrevUpdate();
  });
}

TMainForm::~TMainForm() = default;

void TMainForm::CreateDesignedComponents() {
  setObjectName("MainForm");
  setWindowTitle("MainForm");
  resize(kClientWidth, kClientHeight);
  setFont(QFont("Tahoma", 8));
  setFocusPolicy(Qt::NoFocus);

  ilToolBar = QIcon(":/toolbar/arrow-left.png");

  actPrev = new QAction(ilToolBar, QString::fromUtf8("Вернуться"), this);
  actPrev->setObjectName("actPrev");
  actSaveAs = new QAction(QString::fromUtf8("Сохранить объект как..."), this);
  actSaveAs->setObjectName("actSaveAs");
  ActionList = {actPrev, actSaveAs};

  tlbToolBar = new TGradientToolBar("tlbToolBar", kToolBarHeight, this);
  tlbToolBar->setObjectName("tlbToolBar");
  tlbToolBar->setIconSize(kPictureSize);
  tlbToolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);

  tlbToolBar->addAction(actPrev);
  btnBack = qobject_cast<QToolButton*>(tlbToolBar->widgetForAction(actPrev));
  btnBack->setObjectName("btnBack");
  btnBack->setFixedSize(kButtonSize);
  btnBack->setAutoRaise(true);
  btnBack->setFocusPolicy(Qt::NoFocus);
  btnBack->installEventFilter(this);  // no tooltip, and Esc reaches the window first
  tlbToolBar->installEventFilter(this);

  // A click runs the update first and goes back only when the action is then enabled.
  connect(actPrev, &QAction::triggered, this, [this] {
    Application()->Guarded([this] {
      actPrevUpdate();
      if (actPrev->isEnabled()) actPrevExecute();
    });
  });

  pmChromeMenu = new QMenu(this);
  pmChromeMenu->setObjectName("pmChromeMenu");
  pmChromeMenu->addAction(actSaveAs);
  N2 = actSaveAs;
  popupMenu_.Attach(pmChromeMenu);
  connect(pmChromeMenu, &QMenu::aboutToShow, this, [this] { actSaveAsUpdate(); });
  // The chosen item's command is handled after the menu's event has returned to the engine.
  connect(actSaveAs, &QAction::triggered, this, [this] {
    QMetaObject::invokeMethod(
        this,
        [this] {
          Application()->Guarded([this] {
            actSaveAsUpdate();
            if (actSaveAs->isEnabled()) actSaveAsExecute();
          });
        },
        Qt::QueuedConnection);
  });

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(tlbToolBar);
}

void TMainForm::FormCreate() {
  CreateChromium();
}

void TMainForm::CreateChromium() {
  // The fixed places are found as on a case-insensitive disc (one mastered in capitals starts
  // too); a place that is missing keeps the path as composed, for the messages.
  const TString appDir = platform_.AppDir();
  EngineLocalesPath = platform_.RealPath(appDir + u"AutoPlay/CEF1Libs/locales");
  EngineLibraryPath = platform_.RealPath(appDir + u"AutoPlay/CEF1Libs/libcef.so");
  Chromium = new TChromium(this);
  Chromium->setObjectName("Chromium");
  static_cast<QVBoxLayout*>(layout())->addWidget(Chromium, 1);  // fills what the toolbar leaves
  Chromium->OnBeforeMenu = std::bind_front(&TSaveCommands::ChromiumBeforeMenu, &saveCommands_);
  Chromium->OnBeforePopup = std::bind_front(&TLinkRouter::ChromiumBeforePopup, &router_);
  Chromium->OnTitleChange = std::bind_front(&TMainForm::ChromiumTitleChange, this);
  Chromium->OnBeforeBrowse = std::bind_front(&TLinkRouter::ChromiumBeforeBrowse, &router_);
  Chromium->Options().AcceleratedPaintingDisabled = false;
  Chromium->Options().AcceleratedFiltersDisabled = false;
  Chromium->Options().AcceleratedPluginsDisabled = false;
  // The disc's pages read the files of the folder the shell started from, and no other.
  Chromium->ContentFolder = contentFolder_.empty() ? appDir : contentFolder_;
  Chromium->Navigate(platform_.RealPath(appDir + u"Content/index.html"));
}

void TMainForm::ChromiumTitleChange(void*, ICefBrowser*, const TString& title, bool&) {
  SetExactWindowTitle(this, QString::fromStdU16String(title));
}

void TMainForm::actPrevUpdate() {
  if (Chromium == nullptr || Chromium->Browser() == nullptr) {
    actPrev->setEnabled(false);
    return;
  }
  actPrev->setEnabled(Chromium->Browser()->CanGoBack());
}

void TMainForm::actPrevExecute() {
  if (Chromium == nullptr || Chromium->Browser() == nullptr) return;
  if (!Chromium->Browser()->CanGoBack()) return;
  Chromium->Browser()->GoBack();
}

void TMainForm::actSaveAsUpdate() {
  actSaveAs->setEnabled(saveCommands_.actSaveAsUpdate());
}

void TMainForm::actSaveAsExecute() {
  saveCommands_.actSaveAsExecute();
}

void TMainForm::FormKeyPress(char16_t& Key) {
  if (Key == 27) close();
}

void TMainForm::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    char16_t key = 27;
    FormKeyPress(key);
    return;
  }
  QWidget::keyPressEvent(event);
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ToolTip && watched == btnBack) return true;
  if (event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    char16_t key = 27;
    FormKeyPress(key);
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

bool TMainForm::event(QEvent* event) {
  // The next activation gives the keyboard focus to the window itself, not back to the page: the
  // window remembers itself as the focus while it is inactive. (Moving the focus on activation
  // instead would take it from a page that the activating click has just focused.)
  if (event->type() == QEvent::WindowDeactivate) setFocus(Qt::ActiveWindowFocusReason);
  return QWidget::event(event);
}

void TMainForm::closeEvent(QCloseEvent* event) {
  // The end either comes at once or waits for a copy; Qt's own follow-up of a close (hiding the
  // window, leaving every event loop) must not run in the meantime.
  event->ignore();
  RequestEnd();
}

void TMainForm::RequestEnd() {
  if (endGate_)
    endGate_([this] { EndProcess(); });
  else
    EndProcess();
}

void TMainForm::EndProcess() {
  hide();
  delete Chromium;  // the view lets go of its browser
  Chromium = nullptr;
  FinalizeSelectedObjectPath();
  CefShutdown();
  // At once: no static destructor and no exit handler runs after the engine has gone.
  std::_Exit(0);
}

TWindowHandle TMainForm::OwnerWindow() const {
  return static_cast<TWindowHandle>(winId());
}

void TMainForm::Navigate(const TString& url) {
  if (Chromium != nullptr) Chromium->Navigate(url);
}

}  // namespace shell
