#include "app/MessageBoxes.h"

#include <QMessageBox>

#include "app/X11WindowName.h"

namespace shell {

void ShowErrorBox(QWidget* parent, const QString& text, const QString& caption) {
  QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok, parent);
  box.winId();  // the native window must exist before its name can be set exactly
  SetExactWindowTitle(&box, caption);
  box.exec();
}

}  // namespace shell
