#include "app/CopyProgressWindow.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace shell {
namespace {

constexpr int kShowAfterMs = 500;
constexpr int kBarSteps = 1000;

}  // namespace

TCopyProgressWindow::TCopyProgressWindow(QWidget* parent) : QProgressDialog(parent) {
  setWindowTitle(QStringLiteral("Копирование"));
  setCancelButtonText(QStringLiteral("Отмена"));
  // While it is shown, the rest of the shell takes no input: no second copy starts meanwhile.
  setWindowModality(Qt::ApplicationModal);
  setMinimumWidth(420);
  setMinimumDuration(kShowAfterMs);
  setRange(0, kBarSteps);
  // The last step neither hides the window nor undoes a stop asked for then: Finish ends it.
  setAutoReset(false);
  setAutoClose(false);
}

void TCopyProgressWindow::Begin(const QString& source, const QString& target) {
  setLabelText(QStringLiteral("Копирование файла «%1»\nв «%2»")
                   .arg(QFileInfo(source).fileName(), QFileInfo(target).absolutePath()));
  reset();
  setValue(0);  // the clock of the minimum duration starts
}

bool TCopyProgressWindow::Progress(quint64 done, quint64 total) {
  setValue(total == 0 ? kBarSteps : static_cast<int>(done * kBarSteps / total));
  // Until the window shows, user input waits, so that nothing else starts during a short copy.
  QCoreApplication::processEvents(isVisible() ? QEventLoop::AllEvents
                                              : QEventLoop::ExcludeUserInputEvents);
  return !wasCanceled();
}

void TCopyProgressWindow::Finish() {
  reset();  // also a window not shown yet stays away
  hide();
}

void TCopyProgressWindow::reject() {
  cancel();
}

}  // namespace shell
