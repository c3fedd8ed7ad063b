#include "engine/module/EngineView.h"

#include <QApplication>
#include <QChildEvent>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QShortcut>
#include <QVBoxLayout>
#include <QWebEngineContextMenuRequest>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineHistory>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

#include "engine/module/EnginePage.h"
#include "engine/module/FileRequestInterceptor.h"
#include "engine/module/FindBar.h"
#include "engine/module/PrintDocumentName.h"
#include "engine/module/RendererRecovery.h"
#include "engine/module/ZoomSteps.h"

namespace shell::engine {

namespace {

// The menu type bits of the component's menu information.
enum : int {
  kMenuPage = 0x1,
  kMenuFrame = 0x2,
  kMenuSelection = 0x4,
  kMenuLink = 0x8,
  kMenuImage = 0x10,
  kMenuEditable = 0x20,
  kMenuMisspelledWord = 0x40,
  kMenuVideo = 0x80,
  kMenuAudio = 0x100,
};

// The page address as the component's handlers see it: a URL, or an absolute file path.
QUrl AddressUrl(const QString& address) {
  if (address.startsWith(QLatin1Char('/'))) return QUrl::fromLocalFile(address);
  return QUrl(address);
}

}  // namespace

TEngineView::TEngineView(TViewEvents& events, TDesktopHandOff& handOff, QWidget* parent)
    : QWebEngineView(parent), events_(events), handOff_(handOff) {
  ClaimClickFocus(this);
  connect(qApp, &QApplication::focusChanged, this,
          [this](QWidget*, QWidget* now) { OnFocusChanged(now); });
}

void TEngineView::ClaimClickFocus(QWidget* widget) {
  // The window keeps the keyboard focus (and with it Esc) until the user clicks into the page.
  widget->setFocusPolicy(Qt::ClickFocus);
  widget->removeEventFilter(this);
  widget->installEventFilter(this);
}

bool TEngineView::Holds(const QWidget* widget) const {
  return widget && (widget == this || isAncestorOf(widget));
}

void TEngineView::KeepFocusOutUnlessClicked(Qt::FocusReason reason) {
  // Focus comes into the page by itself too: the window hands it on along its focus chain on
  // activation (a new render widget may take that turn before its policy is set back), and the
  // engine focuses the page it reloads after its renderer died. Only a click puts it there; once
  // it is there, the engine may move it on to the render widget of the next page.
  if (reason == Qt::MouseFocusReason) {
    clickedInto_ = true;
    return;
  }
  if (clickedInto_) return;
  // Moved once this event has been delivered, unless a click has come in between.
  QMetaObject::invokeMethod(
      this,
      [this] {
        if (!clickedInto_ && Holds(QApplication::focusWidget()) && window() != this)
          window()->setFocus(Qt::OtherFocusReason);
      },
      Qt::QueuedConnection);
}

QPointer<QWidget> TEngineView::WindowFocus(bool& inPage) const {
  // While the window is inactive its own focus widget is where the focus goes back to.
  QWidget* focus = QApplication::focusWidget();
  if (!focus || focus->window() != window()) focus = window()->focusWidget();
  inPage = Holds(focus);
  return focus;
}

void TEngineView::RestoreFocus(const QPointer<QWidget>& focus, bool wasInPage) {
  QWidget* target = focus;
  // A navigation meanwhile may have replaced the render widget that had the focus.
  if (wasInPage && !Holds(target)) target = focusProxy() ? focusProxy() : this;
  // No widget had it: the window itself had it (a window just shown gets the keys itself).
  if (!target || !target->isVisible()) target = window();
  if (target->window() != window()) return;
  // The page had the focus: it may have it again without a click.
  if (wasInPage) clickedInto_ = true;
  target->setFocus(Qt::OtherFocusReason);
}

void TEngineView::FocusFirstElement(bool backwards) {
  QWidget* target = focusProxy() ? focusProxy() : this;
  clickedInto_ = true;
  // The page moves its focus to its first (or last) element on the Tab that it is given, as it
  // does for a Tab typed before anything in it had the focus. (A Tab reason for the focus would
  // move it once more, but only where the window is active at this moment.)
  target->setFocus(Qt::OtherFocusReason);
  const Qt::KeyboardModifiers modifiers = backwards ? Qt::ShiftModifier : Qt::NoModifier;
  const int key = backwards ? Qt::Key_Backtab : Qt::Key_Tab;
  QKeyEvent press(QEvent::KeyPress, key, modifiers, QStringLiteral("\t"));
  QKeyEvent release(QEvent::KeyRelease, key, modifiers, QStringLiteral("\t"));
  QApplication::sendEvent(target, &press);
  QApplication::sendEvent(target, &release);
}

void TEngineView::OnFocusChanged(QWidget* now) {
  // The focus left the page for another widget of the shell: a click is needed again.
  if (now && !Holds(now)) clickedInto_ = false;
}

void TEngineView::childEvent(QChildEvent* event) {
  QWebEngineView::childEvent(event);
  if (event->type() == QEvent::ChildPolished && event->child()->isWidgetType()) {
    ClaimClickFocus(static_cast<QWidget*>(event->child()));
  }
}

bool TEngineView::eventFilter(QObject* watched, QEvent* event) {
  // Real input only: a page's scripts cannot make these events. The second press of a double
  // click reaches the widget as a double-click event in place of a press.
  const QEvent::Type type = event->type();
  const bool press = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick ||
                     type == QEvent::TouchBegin ||
                     (type == QEvent::KeyPress && !static_cast<QKeyEvent*>(event)->isAutoRepeat());
  if (press) handOff_.UserGesture(url());
  // A click into the page gives it the focus; it may already have it, and then no focus event
  // says so.
  if (press && type != QEvent::KeyPress) clickedInto_ = true;
  if (type == QEvent::FocusIn)
    KeepFocusOutUnlessClicked(static_cast<QFocusEvent*>(event)->reason());
  // The render widget sets its own policy when it is made and shown; it is set back each time.
  if (type == QEvent::Show || type == QEvent::Polish) {
    auto* widget = static_cast<QWidget*>(watched);
    if (widget->focusPolicy() != Qt::ClickFocus) widget->setFocusPolicy(Qt::ClickFocus);
  }
  return QWebEngineView::eventFilter(watched, event);
}

void TEngineView::contextMenuEvent(QContextMenuEvent* event) {
  QWebEngineContextMenuRequest* request = lastContextMenuRequest();
  if (!request) return;
  const QPoint screen = mapToGlobal(request->position());
  const QString link = request->linkUrl().toString(QUrl::FullyEncoded);
  const bool image = request->mediaType() == QWebEngineContextMenuRequest::MediaTypeImage;
  const QString imageUrl = image ? request->mediaUrl().toString(QUrl::FullyEncoded) : QString();
  const QString pageUrl = page()->url().toString(QUrl::FullyEncoded);
  const QString selection = request->selectedText();
  const QString misspelled = request->misspelledWord();

  CefModuleMenu menu{};
  menu.TypeFlags = kMenuPage | kMenuFrame;
  if (!link.isEmpty()) menu.TypeFlags |= kMenuLink;
  if (image) menu.TypeFlags |= kMenuImage;
  if (!selection.isEmpty()) menu.TypeFlags |= kMenuSelection;
  if (request->isContentEditable()) menu.TypeFlags |= kMenuEditable;
  if (!misspelled.isEmpty()) menu.TypeFlags |= kMenuMisspelledWord;
  if (request->mediaType() == QWebEngineContextMenuRequest::MediaTypeVideo)
    menu.TypeFlags |= kMenuVideo;
  if (request->mediaType() == QWebEngineContextMenuRequest::MediaTypeAudio)
    menu.TypeFlags |= kMenuAudio;
  menu.EditFlags = static_cast<int>(request->editFlags());
  menu.ScreenX = screen.x();
  menu.ScreenY = screen.y();
  menu.LinkUrl = ToModuleString(link);
  menu.ImageUrl = ToModuleString(imageUrl);
  menu.PageUrl = ToModuleString(pageUrl);
  menu.FrameUrl = ToModuleString(pageUrl);
  menu.SelectionText = ToModuleString(selection);
  menu.MisspelledWord = ToModuleString(misspelled);

  QPointer<TEngineView> self(this);
  const bool handled = events_.BeforeMenu(menu);
  if (handled || !self) return;
  QMenu* standard = createStandardContextMenu();
  standard->setAttribute(Qt::WA_DeleteOnClose, true);
  KeepWorkingItems(*standard, *request);
  standard->popup(event->globalPos());
}

void TEngineView::KeepWorkingItems(QMenu& menu, const QWebEngineContextMenuRequest& request) {
  // The engine saves nothing itself and opens no window: its "Save ..." items save a local file
  // as "Сохранить объект как..." does, and are left out for anything else. An item is replaced in
  // its place, with its own text.
  const QUrl pageUrl = page()->url();
  const auto replace = [&](QWebEnginePage::WebAction action, const std::function<void()>& run) {
    QAction* engines = page()->action(action);
    if (!menu.actions().contains(engines)) return;
    if (run) {
      auto* own = new QAction(engines->text(), &menu);
      connect(own, &QAction::triggered, this, run);
      menu.insertAction(engines, own);
    }
    menu.removeAction(engines);
  };
  const auto saving = [this, &pageUrl](const QUrl& target) -> std::function<void()> {
    // A file: address names its file by its path alone.
    const QUrl file = target.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment);
    if (!IsLocalPage(pageUrl) || !IsLocalPage(file)) return {};
    const QString address = file.toString(QUrl::FullyEncoded);
    QPointer<TEngineView> self(this);
    return [self, address] {
      if (self) self->events_.SaveLink(address, QString());
    };
  };
  replace(QWebEnginePage::SavePage, saving(pageUrl));
  replace(QWebEnginePage::DownloadImageToDisk, saving(request.mediaUrl()));
  replace(QWebEnginePage::DownloadMediaToDisk, saving(request.mediaUrl()));
  replace(QWebEnginePage::DownloadLinkToDisk, saving(request.linkUrl()));
  // The engine shows a page's source in a window of its own, and no window is ever made.
  replace(QWebEnginePage::ViewSource, {});
}

QWebEngineView* TEngineView::createWindow(QWebEnginePage::WebWindowType) {
  return nullptr;
}

TModuleView::TModuleView(QWidget* parent, QWebEngineProfile* profile,
                         const CefModuleCallbacks& callbacks, const std::string& contentFolder)
    : QWidget(parent), events_(callbacks) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  view_ = new TEngineView(events_, handOff_, this);
  page_ = new TEnginePage(profile, events_, handOff_, this);
  page_->settings()->setAttribute(QWebEngineSettings::FocusOnNavigationEnabled, false);
  // A PDF that a frame, embed or object loads shows in the engine's own viewer.
  page_->settings()->setAttribute(QWebEngineSettings::PluginsEnabled, true);
  page_->settings()->setAttribute(QWebEngineSettings::PdfViewerEnabled, true);
  // (The interceptor outlives the page.)
  page_->setUrlRequestInterceptor(new TFileRequestInterceptor(contentFolder, this));
  page_->settings()->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, true);
  page_->SetFocusKeeper(
      [this](bool& inPage) { return view_->WindowFocus(inPage); },
      [this](const QPointer<QWidget>& focus, bool inPage) { view_->RestoreFocus(focus, inPage); });
  recovery_ = new TRendererRecovery(*page_);
  view_->setPage(page_);
  findBar_ = new TFindBar(*page_, this);
  layout->addWidget(findBar_);
  layout->addWidget(view_, 1);
  connect(findBar_, &TFindBar::closeRequested, this, &TModuleView::CloseFindBar);
  connect(page_, &QWebEnginePage::fullScreenRequested, this,
          [this](QWebEngineFullScreenRequest request) {
            request.accept();
            OnFullScreenRequested(request.toggleOn());
          });
  // A renderer that dies takes its full-screen element with it.
  connect(page_, &QWebEnginePage::renderProcessTerminated, this, [this] {
    if (fullScreen_) OnFullScreenRequested(false);
  });
  // After the page's request has returned to the engine: the engine lays the page out for the
  // print, which it cannot do while the request waits for the dialog.
  connect(page_, &QWebEnginePage::printRequested, this, &TModuleView::Print, Qt::QueuedConnection);
  AddReadingKeys();
}

void TModuleView::AddReadingKeys() {
  // Keys of the whole window, as a browser's: the page sees them first only where they edit its
  // text (the engine claims those).
  const auto add = [this](const QList<QKeySequence>& keys, auto action) {
    auto* shortcut = new QShortcut(this);
    shortcut->setKeys(keys);
    connect(shortcut, &QShortcut::activated, this, action);
    return shortcut;
  };
  const auto ctrl = [](Qt::Key key) {
    return QKeySequence(QKeyCombination(Qt::ControlModifier, key));
  };
  const auto ctrlPad = [](Qt::Key key) {
    return QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, key));
  };
  add({ctrl(Qt::Key_Plus), ctrl(Qt::Key_Equal),
       QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Plus)),
       ctrlPad(Qt::Key_Plus)},
      [this] { Zoom(ZoomInStep(page_->zoomFactor())); });
  add({ctrl(Qt::Key_Minus), ctrlPad(Qt::Key_Minus)},
      [this] { Zoom(ZoomOutStep(page_->zoomFactor())); });
  add({ctrl(Qt::Key_0), ctrlPad(Qt::Key_0)}, [this] { Zoom(kDefaultZoom); });
  add({ctrl(Qt::Key_F)}, [this] { OpenFindBar(); });
  add({QKeySequence(Qt::Key_F3)}, [this] { FindNext(false); });
  add({QKeySequence(Qt::ShiftModifier | Qt::Key_F3)}, [this] { FindNext(true); });
  add({QKeySequence(Qt::AltModifier | Qt::Key_Left)},
      [this] { page_->triggerAction(QWebEnginePage::Back); });
  add({QKeySequence(Qt::AltModifier | Qt::Key_Right)},
      [this] { page_->triggerAction(QWebEnginePage::Forward); });
  add({ctrl(Qt::Key_P)}, [this] { Print(); });
  escape_ = add({QKeySequence(Qt::Key_Escape)}, [this] { LeaveFullScreenOrFindBar(); });
  // Esc is the window's own (it closes it) unless there is something to leave first.
  escape_->setEnabled(false);
}

void TModuleView::Zoom(double factor) {
  page_->setZoomFactor(factor);
}

void TModuleView::OpenFindBar() {
  if (findBar_->isHidden()) focusBeforeFindBar_ = view_->WindowFocus(focusWasInPage_);
  findBar_->Open();
  escape_->setEnabled(true);
}

void TModuleView::FindNext(bool backwards) {
  if (findBar_->isHidden())
    OpenFindBar();
  else
    findBar_->FindNext(backwards);
}

void TModuleView::CloseFindBar() {
  if (findBar_->isHidden()) return;
  const bool hadFocus = findBar_->isAncestorOf(QApplication::focusWidget());
  findBar_->Close();
  escape_->setEnabled(fullScreen_);
  if (hadFocus) view_->RestoreFocus(focusBeforeFindBar_, focusWasInPage_);
}

void TModuleView::LeaveFullScreenOrFindBar() {
  if (fullScreen_) {
    page_->triggerAction(QWebEnginePage::ExitFullScreen);
    return;
  }
  CloseFindBar();
}

void TModuleView::OnFullScreenRequested(bool on) {
  if (on == fullScreen_) return;
  fullScreen_ = on;
  // The element alone: the find bar goes.
  if (on) CloseFindBar();
  escape_->setEnabled(fullScreen_ || !findBar_->isHidden());
  events_.FullScreenModeChange(on);
}

void TModuleView::Print() {
  if (printer_) return;  // one print at a time
  printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
  printer_->setDocName(PrintDocumentName(page_->title()));
  bool wasInPage = false;
  const QPointer<QWidget> focus = view_->WindowFocus(wasInPage);
  QPointer<TModuleView> self(this);
  QPrintDialog dialog(printer_.get(), window());
  const bool accepted = dialog.exec() == QDialog::Accepted;
  if (!self) return;
  view_->RestoreFocus(focus, wasInPage);
  if (!accepted) {
    printer_.reset();
    return;
  }
  // The engine lays the page out with its print style sheet. A print to a file is the engine's
  // own PDF, whose text stays text; a printer gets the pages drawn. The printer is let go once
  // the engine has finished.
  if (printer_->outputFormat() == QPrinter::PdfFormat && !printer_->outputFileName().isEmpty()) {
    connect(
        page_, &QWebEnginePage::pdfPrintingFinished, this, [this] { printer_.reset(); },
        Qt::SingleShotConnection);
    page_->printToPdf(printer_->outputFileName(), printer_->pageLayout(), printer_->pageRanges());
    return;
  }
  connect(
      view_, &QWebEngineView::printFinished, this, [this] { printer_.reset(); },
      Qt::SingleShotConnection);
  view_->print(printer_.get());
}

void TModuleView::FocusPage(bool backwards) {
  view_->FocusFirstElement(backwards);
}

TModuleView::~TModuleView() {
  events_.Disconnect();
  delete page_;
  delete view_;
}

void TModuleView::Navigate(const QString& address) {
  const QUrl url = AddressUrl(address);
  recovery_->SetStartPage(url);
  page_->LoadAddress(url);
}

bool TModuleView::CanGoBack() const {
  return page_->history()->canGoBack();
}

void TModuleView::GoBack() {
  page_->triggerAction(QWebEnginePage::Back);
}

void TModuleView::Destroy() {
  events_.Disconnect();
  if (events_.InCallback()) {
    hide();
    deleteLater();
  } else {
    delete this;
  }
}

void TModuleView::keyPressEvent(QKeyEvent* event) {
  event->accept();
}

void TModuleView::keyReleaseEvent(QKeyEvent* event) {
  event->accept();
}

}  // namespace shell::engine
