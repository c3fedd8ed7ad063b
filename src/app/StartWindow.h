// The window that shows at once that the disc is starting. From a CD the engine's libraries take
// a while to come in, and a start that shows nothing looks broken; this small window appears
// before the engine loads and goes as soon as the shell shows any other window of its own (the
// main window, or an error box of its creation), so the main window behaves as without it.
#pragma once

#include <QLabel>
#include <functional>
#include <future>

namespace shell {

class TStartWindow : public QLabel {
 public:
  TStartWindow();

  // Shows the window and handles the pending events until it is painted, then starts work and
  // goes on handling them until work's future is ready (checked every few milliseconds). The
  // work waits for the picture: on one slow medium, whatever it reads would delay the pages that
  // the window needs. The window stays until another one is shown.
  void ShowWhile(const std::function<std::shared_future<void>()>& work);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  bool painted_ = false;
};

}  // namespace shell
