// The window that shows at once that the disc is starting. From a CD the engine's libraries take
// a while to come in, and a start that shows nothing looks broken; this small window appears
// before the engine loads and goes as soon as the shell shows any other window of its own (the
// main window, or an error box of its creation), so the main window behaves as without it.
#pragma once

#include <QLabel>
#include <functional>

namespace shell {

class TStartWindow : public QLabel {
 public:
  TStartWindow();

  // Shows the window and handles the pending events until it is painted and ready() holds
  // (checked every few milliseconds); the window stays until another one is shown.
  void ShowUntil(const std::function<bool()>& ready);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  bool painted_ = false;
};

}  // namespace shell
