// The ways the desktop takes the window away without closing it: the window destroyed from
// outside (a window manager's or a tool's XDestroyWindow) and the X server going away (log-out,
// the server ended). Qt leaves a process without its window running for good in the first case and
// ends it with exit code 1 in the second; the shell ends in both, with exit code 0.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QWidget>
#include <functional>

namespace shell {

// Watches the X11 events for the destruction of window's native window and then calls end once,
// from the event loop.
class TWindowDestroyedWatch : public QAbstractNativeEventFilter {
 public:
  TWindowDestroyedWatch(QWidget& window, std::function<void()> end);
  ~TWindowDestroyedWatch() override;

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  QWidget& window_;
  std::function<void()> end_;
  bool ended_ = false;
};

// Ends the process with exit code 0 as soon as Qt reports that its X11 connection broke, before
// Qt ends it with 1. The display is gone then: nothing can be shown or asked any more, so the end
// is immediate (no engine shut-down, which would talk to the display); every other message goes on
// to the handler that was installed before.
void EndWhenTheDisplayIsLost();

}  // namespace shell
