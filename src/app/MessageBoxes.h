// The shell's message boxes: modal, the caption exactly as given, Ctrl+C copies what the box says,
// and a text too long for the screen scrolls inside a box that fits on it.
#pragma once

#include <QMessageBox>
#include <QString>

class QPlainTextEdit;
class QWidget;

namespace shell {

class TShellMessageBox : public QMessageBox {
 public:
  TShellMessageBox(Icon icon, const QString& caption, const QString& text, StandardButtons buttons,
                   QWidget* parent = nullptr);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  // Puts the text into a scrolling view when the box as Qt sized it would not fit on the screen.
  void FitOnScreen();

  QString caption_;
  QPlainTextEdit* scrollingText_ = nullptr;
};

// The error box: the error icon and one OK button.
void ShowErrorBox(QWidget* parent, const QString& text, const QString& caption);

}  // namespace shell
