#include "engine/module/EngineView.h"

#include <QApplication>
#include <QChildEvent>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QVBoxLayout>
#include <QWebEngineContextMenuRequest>
#include <QWebEngineHistory>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

#include "engine/module/EnginePage.h"
#include "engine/module/FileRequestInterceptor.h"
#include "engine/module/RendererRecovery.h"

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
  standard->popup(event->globalPos());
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
  // (The interceptor outlives the page.)
  page_->setUrlRequestInterceptor(new TFileRequestInterceptor(contentFolder, this));
  recovery_ = new TRendererRecovery(*page_);
  view_->setPage(page_);
  layout->addWidget(view_);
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
