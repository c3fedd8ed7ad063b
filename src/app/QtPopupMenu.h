// The link's popup menu as a Qt menu opened at a screen point.
#pragma once

#include <QMenu>
#include <QPointer>

#include "engine/Chromium.h"
#include "save/SaveInterfaces.h"

namespace shell {

class TQtPopupMenu : public IPopupMenu {
 public:
  // The menu is made with the window's other components, after this object.
  void Attach(QMenu* menu) { menu_ = menu; }
  // Opened from the engine's menu event, the menu waits until the event has returned, so that the
  // engine's events go on arriving while it is open.
  void Popup(int x, int y) override {
    CefRunOutsideEvents([menu = QPointer<QMenu>(menu_), x, y] {
      if (menu != nullptr) menu->exec(QPoint(x, y));
    });
  }

 private:
  QMenu* menu_ = nullptr;
};

}  // namespace shell
