#include "app/QtUserDialogs.h"

#include <QPointer>
#include <QWidget>

#include "app/MessageBoxes.h"
#include "engine/Chromium.h"

namespace shell {

void TQtUserDialogs::ShowError(const TString& text, const TString& caption) {
  // Opened inside an engine event, the box waits until the event has returned, so that the
  // engine's events go on arriving while it is open.
  CefRunOutsideEvents(
      [owner = QPointer<QWidget>(owner_), text = QString::fromStdU16String(text),
       caption = QString::fromStdU16String(caption)] { ShowErrorBox(owner, text, caption); });
}

}  // namespace shell
