// The save dialog of "Сохранить объект как...": a Qt file dialog in save mode with no filter, the
// system's title, no default extension, no initial folder and no prompt before overwriting (the
// copy itself asks before it replaces a file).
#pragma once

#include "save/SaveInterfaces.h"

class QFileDialog;
class QWidget;

namespace shell {

class TQtSaveDialog : public ISaveDialog {
 public:
  explicit TQtSaveDialog(QWidget* owner);
  ~TQtSaveDialog() override;

  void SetFileName(const TString& fileName) override;
  bool Execute() override;
  TString FileName() const override;

 private:
  QFileDialog* dialog_;
};

}  // namespace shell
