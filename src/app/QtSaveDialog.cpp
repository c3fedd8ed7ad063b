#include "app/QtSaveDialog.h"

#include <QFileDialog>

namespace shell {

TQtSaveDialog::TQtSaveDialog(QWidget* owner) : dialog_(new QFileDialog(owner)) {
  dialog_->setAcceptMode(QFileDialog::AcceptSave);
  dialog_->setFileMode(QFileDialog::AnyFile);
  dialog_->setOption(QFileDialog::DontConfirmOverwrite, true);
  dialog_->setSizeGripEnabled(true);
  // The title Qt's own dialog gives itself ("Save As", in the user's language). A native dialog
  // (the desktop's, through the platform theme) takes only a title that is set: it stays empty
  // otherwise.
  dialog_->setWindowTitle(QFileDialog::tr("Save As"));
}

TQtSaveDialog::~TQtSaveDialog() {
  delete dialog_;
}

void TQtSaveDialog::SetFileName(const TString& fileName) {
  dialog_->selectFile(QString::fromStdU16String(fileName));
}

bool TQtSaveDialog::Execute() {
  return dialog_->exec() == QDialog::Accepted;
}

TString TQtSaveDialog::FileName() const {
  const QStringList files = dialog_->selectedFiles();
  return files.isEmpty() ? TString() : files.first().toStdU16String();
}

}  // namespace shell
