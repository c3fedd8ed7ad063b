// The save dialog of "Сохранить объект как...": a Qt file dialog in save mode with no filter, the
// system's title, no default extension and no prompt before overwriting (the copy itself asks
// before it replaces a file), opening in the folder it is given.
#pragma once

#include "save/SaveFolder.h"
#include "save/SaveInterfaces.h"

class QFileDialog;
class QWidget;

namespace shell {

// The user's Downloads, Documents and home folders as the desktop names them (the XDG user dirs).
TSaveFolderPlaces UserSaveFolders();

class TQtSaveDialog : public ISaveDialog {
 public:
  explicit TQtSaveDialog(QWidget* owner);
  ~TQtSaveDialog() override;

  void SetFileName(const TString& fileName) override;
  void SetFolder(const TString& folder) override;
  bool Execute() override;
  TString FileName() const override;

 private:
  QFileDialog* dialog_;
};

}  // namespace shell
