#include "app/DisplayColours.h"

#include <QGuiApplication>

// After Qt's headers: Xlib's macros (None, Bool, Status) would break them.
#include <X11/Xlib.h>

namespace shell {

namespace {

// Fewer bits than this a pixel (8-bit true colour, say) leave the pages and pictures unreadable.
constexpr int kFewestBitsAPixel = 15;

}  // namespace

std::optional<QString> DisplayColourProblem() {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 == nullptr || x11->display() == nullptr) return std::nullopt;  // not on X11
  // Qt draws every window in the screen's default visual.
  Display* display = x11->display();
  const int screen = DefaultScreen(display);
  const Visual* visual = DefaultVisual(display, screen);
  const int depth = DefaultDepth(display, screen);
  const bool trueColour =
      visual != nullptr && (visual->c_class == TrueColor || visual->c_class == DirectColor);
  if (trueColour && depth >= kFewestBitsAPixel) return std::nullopt;
  return QString::fromUtf8(
             "Экран работает в режиме %1 бит на точку%2, и окно программы на нём показать "
             "нельзя. Выберите в настройках экрана глубину цвета 16 бит или больше и запустите "
             "программу снова.")
      .arg(depth)
      .arg(trueColour ? QString() : QString::fromUtf8(" с палитрой цветов"));
}

}  // namespace shell
