/*
 * Holds the first step's start window until the shell shows a top-level window of its own. An
 * application-wide event filter watches Show events, and the first one ends the window through its
 * descriptor.
 */
#include "app/StartStep.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include "platform/posix/StartHandOver.h"

namespace shell {

// A negative descriptor means no start window was handed over, so no filter is installed.
TStartWindowRelease::TStartWindowRelease(int windowFd) : windowFd_(windowFd) {
  if (windowFd_ >= 0) QCoreApplication::instance()->installEventFilter(this);
}

TStartWindowRelease::~TStartWindowRelease() {
  Release();
}

void TStartWindowRelease::Release() {
  // Guarded so that the window ends once, whether the filter, the destructor or both call this.
  if (windowFd_ < 0) return;
  if (QCoreApplication* application = QCoreApplication::instance()) {
    application->removeEventFilter(this);
  }
  EndStartWindow(windowFd_);
  windowFd_ = -1;
}

bool TStartWindowRelease::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Show && watched->isWidgetType() &&
      static_cast<QWidget*>(watched)->isWindow()) {
    Release();
  }
  // The event goes on unchanged: the filter only observes.
  return QObject::eventFilter(watched, event);
}

}  // namespace shell
