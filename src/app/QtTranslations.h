// The user's language for what Qt and its browser engine show on the shell's behalf: the save
// dialog, the buttons of message boxes, the engine's own context menu. The shell's own texts are
// not translated; they stay as they are written.
#pragma once

#include <QLocale>

class QObject;

namespace shell {

// Installs Qt's translations (qtbase, qtwebengine) for the locale from Qt's translations folder;
// they stay in force while owner lives. A language without translations, or a missing file, leaves
// Qt's English texts.
void InstallQtTranslations(QObject& owner, const QLocale& locale = QLocale::system());

}  // namespace shell
