#include "app/QtCopyDialogs.h"

#include <QMessageBox>
#include <QPushButton>

#include "app/CopyProgressWindow.h"
#include "app/MessageBoxes.h"
#include "app/X11WindowName.h"

namespace shell {
namespace {

QString ToQt(const TString& text) {
  return QString::fromStdU16String(text);
}

}  // namespace

TQtCopyDialogs::TQtCopyDialogs() = default;
TQtCopyDialogs::~TQtCopyDialogs() = default;

bool TQtCopyDialogs::Confirm(const TString& text, const TString& caption) {
  QMessageBox box(QMessageBox::Question, ToQt(caption), ToQt(text),
                  QMessageBox::Yes | QMessageBox::No);
  box.button(QMessageBox::Yes)->setText(QStringLiteral("Да"));
  box.button(QMessageBox::No)->setText(QStringLiteral("Нет"));
  box.setDefaultButton(QMessageBox::Yes);
  box.setEscapeButton(QMessageBox::No);
  box.winId();  // the native window must exist before its name can be set exactly
  SetExactWindowTitle(&box, ToQt(caption));
  return box.exec() == QMessageBox::Yes;
}

void TQtCopyDialogs::ShowError(const TString& text, const TString& caption) {
  ShowErrorBox(nullptr, ToQt(text), ToQt(caption));
}

void TQtCopyDialogs::CopyBegun(const TString& source, const TString& target, std::uint64_t total) {
  progress_ = std::make_unique<TCopyProgressWindow>();
  progress_->Begin(ToQt(source), ToQt(target), total);
}

bool TQtCopyDialogs::CopyProgress(std::uint64_t done, std::uint64_t total) {
  return progress_ == nullptr || progress_->Progress(done, total);
}

void TQtCopyDialogs::CopyEnded() {
  if (progress_ != nullptr) progress_->Finish();
  progress_.reset();
}

}  // namespace shell
