// Sets a window's title to exactly the text given, in Qt's window and in its X11 names: Qt would
// drop a "[*]" from it and put the application's name on a window whose title is empty.
#pragma once

#include <QString>

class QWidget;

namespace shell {

void SetExactWindowTitle(QWidget* window, const QString& title);

}  // namespace shell
