// The shell's error boxes: modal, the error icon, one OK button, the caption exactly as given.
#pragma once

#include <QString>

class QWidget;

namespace shell {

void ShowErrorBox(QWidget* parent, const QString& text, const QString& caption);

}  // namespace shell
