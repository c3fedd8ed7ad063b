#include "engine/module/PrintDocumentName.h"

namespace shell::engine {

namespace {

// Long enough for any title a reader would recognise, short enough for every file system's
// 255-byte name with ".pdf" after it in UTF-8.
constexpr qsizetype kMostCharacters = 60;

}  // namespace

QString PrintDocumentName(const QString& title) {
  QString name;
  for (const QChar c : title.simplified()) {
    // Windows refuses these in names, and a control character helps nobody.
    const bool refused = c.unicode() < 0x20 || QStringLiteral("/\\:*?\"<>|").contains(c);
    name += refused ? QChar(u'_') : c;
  }
  if (name.size() > kMostCharacters) {
    name.truncate(kMostCharacters);
    if (name.back().isHighSurrogate()) name.chop(1);
  }
  name = name.trimmed();
  // A name of dots alone would be the folder itself or its parent.
  if (name.isEmpty() || name.count(QChar(u'.')) == name.size()) name = QStringLiteral("page");
  return name;
}

}  // namespace shell::engine
