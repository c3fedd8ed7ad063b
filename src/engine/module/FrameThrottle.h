// Runs an action at most once a frame however often it is asked for: a page can ask thousands of
// times a second (a title changed in a loop). A request after a quiet while runs the action at
// once; the requests that follow are gathered, and the action runs once more at the next frame,
// so the last request is never lost. A request made while the action runs (its receiver is in a
// modal loop) waits until it has returned.
#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

namespace shell::engine {

class TFrameThrottle : public QObject {
 public:
  static constexpr int kFrameMs = 16;

  TFrameThrottle(std::function<void()> action, QObject* parent);
  void Request();

 private:
  void OnFrame();
  void Run();

  std::function<void()> action_;
  QTimer frame_;
  bool requested_ = false;  // a request waits for the next frame
  bool running_ = false;
};

}  // namespace shell::engine
