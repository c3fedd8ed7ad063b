#include "app/CopyProgressWindow.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace shell {
namespace {

constexpr qint64 kShowAfterMs = 500;
constexpr qint64 kRedrawEveryMs = 100;
constexpr int kBarSteps = 1000;

}  // namespace

TCopyProgressWindow::TCopyProgressWindow(QWidget* parent)
    : QDialog(parent), label_(new QLabel(this)), bar_(new QProgressBar(this)) {
  setWindowTitle(QStringLiteral("Копирование"));
  // While it is shown, the rest of the shell takes no input: no second copy starts meanwhile.
  setWindowModality(Qt::ApplicationModal);
  setMinimumWidth(420);
  label_->setWordWrap(true);
  label_->setTextInteractionFlags(Qt::NoTextInteraction);
  bar_->setRange(0, kBarSteps);
  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::rejected, this, &TCopyProgressWindow::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label_);
  layout->addWidget(bar_);
  layout->addWidget(buttons);
}

void TCopyProgressWindow::Begin(const QString& source, const QString& target, quint64 total) {
  label_->setText(QStringLiteral("Копирование файла «%1»\nв «%2»")
                      .arg(QFileInfo(source).fileName(), QFileInfo(target).absolutePath()));
  bar_->setValue(0);
  stopRequested_ = false;
  Q_UNUSED(total);
  sinceBegin_.start();
  sinceRedraw_.start();
}

bool TCopyProgressWindow::Progress(quint64 done, quint64 total) {
  if (!isVisible() && sinceBegin_.elapsed() >= kShowAfterMs) show();
  if (isVisible() && sinceRedraw_.elapsed() >= kRedrawEveryMs) {
    bar_->setValue(total == 0 ? kBarSteps : static_cast<int>(done * kBarSteps / total));
    sinceRedraw_.restart();
  }
  // Until the window shows, user input waits, so that nothing else starts during a short copy.
  QCoreApplication::processEvents(isVisible() ? QEventLoop::AllEvents
                                              : QEventLoop::ExcludeUserInputEvents);
  return !stopRequested_;
}

void TCopyProgressWindow::Finish() {
  hide();
}

void TCopyProgressWindow::reject() {
  stopRequested_ = true;
}

}  // namespace shell
