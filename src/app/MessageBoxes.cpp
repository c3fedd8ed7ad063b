#include "app/MessageBoxes.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
#include <algorithm>

#include "app/X11WindowName.h"

namespace shell {

namespace {

// Room left around a box for the frame that a window manager may add.
constexpr int kFrameAllowance = 64;

}  // namespace

TShellMessageBox::TShellMessageBox(Icon icon, const QString& caption, const QString& text,
                                   StandardButtons buttons, QWidget* parent)
    : QMessageBox(icon, caption, text, buttons, parent), caption_(caption) {
  setTextFormat(Qt::PlainText);  // a path or message is shown as it is, never read as markup
  SetExactWindowTitle(this, caption);
}

// Ctrl+C copies the caption, text and buttons, as system message boxes do.
void TShellMessageBox::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Copy)) {
    const QString rule = QStringLiteral("---------------------------\n");
    QString copied = rule + caption_ + "\n" + rule + text() + "\n" + rule;
    for (QAbstractButton* button : buttons()) copied += button->text().remove('&') + "   ";
    copied += "\n" + rule;
    QGuiApplication::clipboard()->setText(copied);
    event->accept();
    return;
  }
  QMessageBox::keyPressEvent(event);
}

void TShellMessageBox::showEvent(QShowEvent* event) {
  QMessageBox::showEvent(event);  // Qt gives the box its size for the text here
  FitOnScreen();
}

void TShellMessageBox::FitOnScreen() {
  const QScreen* shownOn = screen() != nullptr ? screen() : QGuiApplication::primaryScreen();
  if (shownOn == nullptr) return;
  const QRect available = shownOn->availableGeometry();
  const QSize largest(available.width() - kFrameAllowance, available.height() - kFrameAllowance);
  if (width() <= largest.width() && height() <= largest.height()) return;

  auto* grid = qobject_cast<QGridLayout*>(layout());
  auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
  if (grid == nullptr || label == nullptr || scrollingText_ != nullptr) return;
  int row = 0, column = 0, rows = 1, columns = 1;
  grid->getItemPosition(grid->indexOf(label), &row, &column, &rows, &columns);
  label->hide();
  grid->removeWidget(label);

  // The same text in a read-only view that scrolls; it keeps no focus, so that the keys still
  // reach the box (Enter, Esc, Ctrl+C).
  scrollingText_ = new QPlainTextEdit(this);
  scrollingText_->setObjectName(QStringLiteral("scrollingText"));
  scrollingText_->setReadOnly(true);
  scrollingText_->setFocusPolicy(Qt::NoFocus);
  scrollingText_->setFrameShape(QFrame::NoFrame);
  scrollingText_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  scrollingText_->setPlainText(text());
  QPalette palette = scrollingText_->palette();
  palette.setColor(QPalette::Base, palette.color(QPalette::Window));
  scrollingText_->setPalette(palette);
  grid->addWidget(scrollingText_, row, column, rows, columns);
  scrollingText_->show();  // the box is already being shown

  setFixedSize(std::min(width(), largest.width()), std::min(height(), largest.height()));
  move(available.x() + (available.width() - width()) / 2,
       available.y() + (available.height() - height()) / 2);
}

void ShowErrorBox(QWidget* parent, const QString& text, const QString& caption) {
  TShellMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok, parent);
  box.exec();
}

}  // namespace shell
