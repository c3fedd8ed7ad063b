/*
 * Maps locale file names to Chromium's spelling. When a folder holds any name spelled otherwise,
 * it builds a temporary folder of symbolic links under Chromium's names. The QTemporaryDir is kept
 * in links_, so the links folder lasts as long as the TLocaleFolder and is removed with it.
 */
#include "engine/module/LocaleFolder.h"

#include <QDir>
#include <QFile>
#include <QStringList>

namespace shell::engine {

QString ChromiumLocaleFileName(const QString& name) {
  if (!name.endsWith(QStringLiteral(".pak"), Qt::CaseInsensitive)) return name;
  // chopped(4) drops the suffix whatever its case; "ES-419.PAK" splits into "ES" and "419".
  QStringList parts = name.chopped(4).split(QLatin1Char('-'));
  parts[0] = parts[0].toLower();
  for (qsizetype i = 1; i < parts.size(); ++i) parts[i] = parts[i].toUpper();
  return parts.join(QLatin1Char('-')) + QStringLiteral(".pak");
}

TLocaleFolder::TLocaleFolder(const QString& folder) : path_(folder) {
  const QDir dir(folder);
  const QStringList names = dir.entryList(QDir::Files);
  bool spelledAsChromium = true;
  for (const QString& name : names) {
    if (ChromiumLocaleFileName(name) != name) spelledAsChromium = false;
  }
  if (spelledAsChromium) return;

  auto links =
      std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/autorun-locales-XXXXXX"));
  if (!links->isValid()) return;
  for (const QString& name : names) {
    const QString link = links->filePath(ChromiumLocaleFileName(name));
    // Of two names that differ only in case, the one spelled as Chromium spells it wins.
    if (QFile::exists(link) && ChromiumLocaleFileName(name) != name) continue;
    QFile::remove(link);
    // A failed link returns before path_ changes, so the original folder is used and the partly
    // filled links folder is removed with links.
    if (!QFile::link(dir.absoluteFilePath(name), link)) return;
  }
  path_ = links->path();
  links_ = std::move(links);
}

}  // namespace shell::engine
