// Qt puts the application's name on a window whose title is empty; these set the X11 names of a
// window to exactly the text given.
#pragma once

#include <QString>

class QWidget;

namespace shell {

void SetExactWindowTitle(QWidget* window, const QString& title);

}  // namespace shell
