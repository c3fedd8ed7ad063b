#include "app/Application.h"

#include <QWidget>

#include "app/ErrorReport.h"
#include "app/MessageBoxes.h"
#include "engine/Chromium.h"

namespace shell {

TApplication::TApplication(int& argc, char** argv, TString title)
    : QApplication(argc, argv), title_(std::move(title)) {}

TApplication* Application() {
  return static_cast<TApplication*>(QCoreApplication::instance());
}

void TApplication::HandleException(const std::exception_ptr& error) noexcept {
  try {
    const auto text = ErrorReportText(error);
    if (!text) return;
    // Inside an engine event the report waits until the event has returned, so that the engine's
    // events go on arriving while it is open.
    CefRunOutsideEvents(
        [text = QString::fromStdU16String(*text), caption = QString::fromStdU16String(title_)] {
          ShowErrorBox(QApplication::activeWindow(), text, caption);
        });
  } catch (...) {
    // Showing the report failed (out of memory, most likely): there is nobody left to tell.
  }
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    HandleException(std::current_exception());
    return true;
  }
}

}  // namespace shell
