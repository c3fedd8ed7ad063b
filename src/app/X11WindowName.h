// What an X11 desktop reads of a window besides its class: its title, exactly as given, and
// whether it belongs on the task bar.
#pragma once

#include <QString>

class QWidget;

namespace shell {

// Sets a window's title to exactly the text given, in Qt's window and in its X11 names: Qt would
// drop a "[*]" from it and put the application's name on a window whose title is empty.
void SetExactWindowTitle(QWidget* window, const QString& title);

// Asks the window manager to keep a window that is not yet shown off the task bar and the pager
// (_NET_WM_STATE): a start window that gives way to the main window, which must not show as a
// program of its own. Nothing off X11.
void KeepOffTheTaskBar(QWidget* window);

}  // namespace shell
