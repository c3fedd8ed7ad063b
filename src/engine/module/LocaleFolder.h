// Chromium opens a locale's file by its exact name ("en-US.pak", "pt-BR.pak"), in every one of its
// processes; a disc mastered in capitals holds "EN-US.PAK". Such a folder is handed to the engine
// through a private folder of links that carry Chromium's spelling, for the life of the engine.
#pragma once

#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace shell::engine {

// Chromium's spelling of a locale file's name: the language in lower case, each further part in
// upper case, ".pak" in lower case ("ES-419.PAK" gives "es-419.pak"). Other names stay as they are.
QString ChromiumLocaleFileName(const QString& name);

class TLocaleFolder {
 public:
  explicit TLocaleFolder(const QString& folder);

  // The folder itself when its names are already Chromium's, else the folder of links; the folder
  // itself, too, when the links cannot be made.
  QString Path() const { return path_; }

 private:
  std::unique_ptr<QTemporaryDir> links_;
  QString path_;
};

}  // namespace shell::engine
