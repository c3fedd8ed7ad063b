#include "app/QtUserDialogs.h"

#include "app/MessageBoxes.h"

namespace shell {

void TQtUserDialogs::ShowError(const TString& text, const TString& caption) {
  ShowErrorBox(owner_, QString::fromStdU16String(text), QString::fromStdU16String(caption));
}

}  // namespace shell
