#include "app/StartWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QScreen>
#include <QTimer>

#include "app/X11WindowName.h"

namespace shell {
namespace {

// The text that tells what the user waits for.
const char16_t kStartingText[] = u"Запуск диска...";
constexpr int kPollMilliseconds = 20;
// A display that never exposes the window does not hold up the start for longer than this.
constexpr int kPaintWaitMilliseconds = 1000;

}  // namespace

TStartWindow::TStartWindow()
    : QLabel(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus) {
  const QString text = QString::fromUtf16(kStartingText);
  setText(text);
  setWindowTitle(text);
  setAlignment(Qt::AlignCenter);
  setMargin(24);
  setFrameStyle(QFrame::Box | QFrame::Plain);
  setAttribute(Qt::WA_ShowWithoutActivating);
  QFont larger = font();
  larger.setPointSizeF(larger.pointSizeF() * 1.5);
  setFont(larger);
  setFixedSize(sizeHint().expandedTo(QSize(320, 96)));
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    move(screen->availableGeometry().center() - rect().center());
  }
  // The main window that follows is the program's one entry on the task bar.
  KeepOffTheTaskBar(this);
  // The first other window of the shell that shows takes this one's place; the show event comes
  // before that window reaches the screen.
  qApp->installEventFilter(this);
}

void TStartWindow::ShowWhile(const std::function<std::shared_future<void>()>& work) {
  show();
  QElapsedTimer shown;
  shown.start();
  std::shared_future<void> working;
  // Painted once, the window keeps its picture on the screen while the engine loads and the
  // events wait.
  const auto done = [&] {
    if (!painted_ && shown.elapsed() <= kPaintWaitMilliseconds) return false;
    if (!working.valid()) working = work();
    return !working.valid() ||
           working.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
  };
  QEventLoop loop;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (done()) loop.quit();
  });
  poll.start(kPollMilliseconds);
  QCoreApplication::processEvents();
  if (!done()) loop.exec();
}

void TStartWindow::paintEvent(QPaintEvent* event) {
  QLabel::paintEvent(event);
  painted_ = true;
}

bool TStartWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Show && watched != this && watched->isWidgetType() &&
      static_cast<QWidget*>(watched)->isWindow()) {
    qApp->removeEventFilter(this);
    hide();
  }
  return QLabel::eventFilter(watched, event);
}

}  // namespace shell
