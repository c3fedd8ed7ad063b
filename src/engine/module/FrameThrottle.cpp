#include "engine/module/FrameThrottle.h"

#include <utility>

namespace shell::engine {

TFrameThrottle::TFrameThrottle(std::function<void()> action, QObject* parent)
    : QObject(parent), action_(std::move(action)) {
  frame_.setInterval(kFrameMs);
  frame_.setTimerType(Qt::PreciseTimer);
  connect(&frame_, &QTimer::timeout, this, &TFrameThrottle::OnFrame);
}

void TFrameThrottle::Request() {
  if (frame_.isActive() || running_) {
    requested_ = true;
    if (!frame_.isActive()) frame_.start();
    return;
  }
  // After a quiet while: at once, and the frame that follows gathers what comes next.
  frame_.start();
  Run();
}

void TFrameThrottle::OnFrame() {
  if (running_) return;  // the next frame looks again
  if (!std::exchange(requested_, false)) {
    frame_.stop();
    return;
  }
  Run();
}

void TFrameThrottle::Run() {
  running_ = true;
  struct TDone {
    bool& running;
    ~TDone() { running = false; }
  } done{running_};
  action_();
}

}  // namespace shell::engine
