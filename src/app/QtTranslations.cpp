/*
 * Loads Qt's own translation catalogues for a locale and keeps each translator that loaded as a
 * child of owner.
 */
#include "app/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace shell {

void InstallQtTranslations(QObject& owner, const QLocale& locale) {
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  for (const char* catalogue : {"qtbase", "qtwebengine"}) {
    auto* translator = new QTranslator(&owner);  // its end takes it out of the application again
    // load tries the locale's names in turn in folder, for German for example qtbase_de_DE and
    // then qtbase_de; a catalogue that is not found frees its translator.
    if (translator->load(locale, QString::fromLatin1(catalogue), QStringLiteral("_"), folder))
      QCoreApplication::installTranslator(translator);
    else
      delete translator;
  }
}

}  // namespace shell
