#include "app/QtSaveDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>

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

TSaveFolderPlaces UserSaveFolders() {
  TSaveFolderPlaces places;
  places.Downloads =
      QStandardPaths::writableLocation(QStandardPaths::DownloadLocation).toStdU16String();
  places.Documents =
      QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdU16String();
  places.Home = QDir::homePath().toStdU16String();
  return places;
}

void TQtSaveDialog::SetFolder(const TString& folder) {
  dialog_->setDirectory(QString::fromStdU16String(folder));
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
