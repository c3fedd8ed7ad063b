// The link's popup menu as a Qt menu opened at a screen point.
#pragma once

#include <QMenu>

#include "save/SaveInterfaces.h"

namespace shell {

class TQtPopupMenu : public IPopupMenu {
 public:
  // The menu is made with the window's other components, after this object.
  void Attach(QMenu* menu) { menu_ = menu; }
  void Popup(int x, int y) override {
    if (menu_ != nullptr) menu_->exec(QPoint(x, y));
  }

 private:
  QMenu* menu_ = nullptr;
};

}  // namespace shell
