// The shell's side of the folder's first step (platform/posix/StartHandOver.h): its start window
// stays on the screen until the shell shows a window of its own.
#pragma once

#include <QObject>

namespace shell {

// Ends the first step's window as the first window of the shell's own shows (the show event
// comes before that window reaches the screen), or when it is destroyed itself.
class TStartWindowRelease : public QObject {
 public:
  explicit TStartWindowRelease(int windowFd);
  ~TStartWindowRelease() override;
  TStartWindowRelease(const TStartWindowRelease&) = delete;
  TStartWindowRelease& operator=(const TStartWindowRelease&) = delete;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Release();
  int windowFd_;
};

}  // namespace shell
