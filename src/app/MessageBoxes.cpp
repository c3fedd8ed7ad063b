#include "app/MessageBoxes.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>

#include "app/X11WindowName.h"

namespace shell {

namespace {

// Ctrl+C in a message box copies its caption, text and buttons, as system message boxes do.
class TCopyableMessageBox : public QMessageBox {
 public:
  using QMessageBox::QMessageBox;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (event->matches(QKeySequence::Copy)) {
      const QString rule = QStringLiteral("---------------------------\n");
      QString copied = rule + windowTitle() + "\n" + rule + text() + "\n" + rule;
      for (QAbstractButton* button : buttons()) copied += button->text().remove('&') + "   ";
      copied += "\n" + rule;
      QGuiApplication::clipboard()->setText(copied);
      event->accept();
      return;
    }
    QMessageBox::keyPressEvent(event);
  }
};

}  // namespace

void ShowErrorBox(QWidget* parent, const QString& text, const QString& caption) {
  TCopyableMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok, parent);
  box.winId();  // the native window must exist before its name can be set exactly
  SetExactWindowTitle(&box, caption);
  box.exec();
}

}  // namespace shell
