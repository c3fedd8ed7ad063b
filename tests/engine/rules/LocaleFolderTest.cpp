// Chromium's spelling of locale files, and the folder handed to the engine for a locales folder
// mastered in capitals.
#include "engine/module/LocaleFolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace shell::engine {
namespace {

TEST(ChromiumLocaleFileNameTest, SpellsEachPartAsChromiumDoes) {
  const struct {
    const char* name;
    const char* expected;
  } cases[] = {
      {"en-US.pak", "en-US.pak"},
      {"EN-US.PAK", "en-US.pak"},
      {"Pt-br.Pak", "pt-BR.pak"},
      {"ES-419.PAK", "es-419.pak"},
      {"RU.PAK", "ru.pak"},
      {"fil.pak", "fil.pak"},
      {"README.TXT", "README.TXT"},
      {"EN-US.PAK.BAK", "EN-US.PAK.BAK"},
      {"ZH-HANT-TW.PAK", "zh-HANT-TW.pak"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ChromiumLocaleFileName(QString::fromUtf8(c.name)), QString::fromUtf8(c.expected))
        << c.name;
}

class LocaleFolderTest : public ::testing::Test {
 protected:
  // A file in the mastered folder whose text is its own name, so that a link shows its target.
  void Write(const QString& name) {
    QFile file(disc.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(name.toUtf8());
  }
  static QByteArray Read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
  }
  static QStringList Names(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::System, QDir::Name);
  }

  QTemporaryDir disc;
};

TEST_F(LocaleFolderTest, KeepsAFolderThatIsSpelledAsChromiumSpellsIt) {
  Write("en-US.pak");
  Write("ru.pak");
  const TLocaleFolder folder(disc.path());
  EXPECT_EQ(folder.Path(), disc.path());
}

TEST_F(LocaleFolderTest, HandsOverLinksWithChromiumsNamesForAFolderInCapitals) {
  for (const char* name : {"EN-US.PAK", "RU.PAK", "PT-BR.PAK", "ES-419.PAK"}) Write(name);
  QString links;
  {
    const TLocaleFolder folder(disc.path());
    links = folder.Path();
    ASSERT_NE(links, disc.path());
    EXPECT_EQ(Names(links), (QStringList{"en-US.pak", "es-419.pak", "pt-BR.pak", "ru.pak"}));
    EXPECT_EQ(Read(links + "/pt-BR.pak"), "PT-BR.PAK");
    EXPECT_EQ(Read(links + "/en-US.pak"), "EN-US.PAK");
    // The mastered folder itself is left as it was.
    EXPECT_EQ(Names(disc.path()), (QStringList{"EN-US.PAK", "ES-419.PAK", "PT-BR.PAK", "RU.PAK"}));
  }
  // The links live as long as the folder object, no longer.
  EXPECT_FALSE(QFileInfo::exists(links));
}

TEST_F(LocaleFolderTest, PrefersTheFileSpelledAsChromiumOverOneInCapitals) {
  // Either order of the two names on disk.
  for (const char* name : {"EN-US.PAK", "en-US.pak", "fr.pak", "FR.PAK", "DE.PAK"}) Write(name);
  const TLocaleFolder folder(disc.path());
  ASSERT_NE(folder.Path(), disc.path());
  EXPECT_EQ(Names(folder.Path()), (QStringList{"de.pak", "en-US.pak", "fr.pak"}));
  EXPECT_EQ(Read(folder.Path() + "/en-US.pak"), "en-US.pak");
  EXPECT_EQ(Read(folder.Path() + "/fr.pak"), "fr.pak");
  EXPECT_EQ(Read(folder.Path() + "/de.pak"), "DE.PAK");
}

}  // namespace
}  // namespace shell::engine
