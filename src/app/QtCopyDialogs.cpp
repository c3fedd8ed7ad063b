/*
 * Shows a copy's questions, errors and progress window in Qt, and holds back the end of the
 * session while operations run. OperationBegun and OperationEnded count them. EndSession ends at
 * once when the count is zero; otherwise it marks the session as ending, keeps the end, and
 * rejects any open box so that its modal loop returns. From then on Confirm answers no, errors go
 * unshown and CopyProgress stops the copy. The last OperationEnded posts the kept end to the event
 * loop.
 */
#include "app/QtCopyDialogs.h"

#include <QPushButton>

#include "app/CopyProgressWindow.h"
#include "app/MessageBoxes.h"

namespace shell {
namespace {

QString ToQt(const TString& text) {
  return QString::fromStdU16String(text);
}

}  // namespace

TQtCopyDialogs::TQtCopyDialogs() = default;
TQtCopyDialogs::~TQtCopyDialogs() = default;

bool TQtCopyDialogs::Confirm(const TString& text, const TString& caption) {
  if (sessionEnding_) return false;  // nothing is replaced once the session ends
  TShellMessageBox box(QMessageBox::Question, ToQt(caption), ToQt(text),
                       QMessageBox::Yes | QMessageBox::No);
  box.button(QMessageBox::Yes)->setText(QStringLiteral("Да"));
  box.button(QMessageBox::No)->setText(QStringLiteral("Нет"));
  box.setDefaultButton(QMessageBox::Yes);
  box.setEscapeButton(QMessageBox::No);
  openBox_ = &box;
  const bool yes = box.exec() == QMessageBox::Yes;
  openBox_ = nullptr;
  // EndSession may run inside exec's loop, so the flag is read again: a Yes given then still
  // counts as no.
  return yes && !sessionEnding_;
}

void TQtCopyDialogs::ShowError(const TString& text, const TString& caption) {
  if (sessionEnding_) return;
  TShellMessageBox box(QMessageBox::Critical, ToQt(caption), ToQt(text), QMessageBox::Ok);
  openBox_ = &box;
  box.exec();
  openBox_ = nullptr;
}

void TQtCopyDialogs::CopyBegun(const TString& source, const TString& target,
                               std::uint64_t /*total*/) {
  progress_ = std::make_unique<TCopyProgressWindow>();
  progress_->Begin(ToQt(source), ToQt(target));
}

bool TQtCopyDialogs::CopyProgress(std::uint64_t done, std::uint64_t total) {
  if (sessionEnding_) return false;
  // Without a progress window, which only CopyBegun makes, the copy goes on unless the session is
  // ending.
  const bool goOn = progress_ == nullptr || progress_->Progress(done, total);
  return goOn && !sessionEnding_;
}

void TQtCopyDialogs::CopyEnded() {
  if (progress_ != nullptr) progress_->Finish();
  progress_.reset();
}

void TQtCopyDialogs::OperationBegun() {
  ++operations_;
}

void TQtCopyDialogs::OperationEnded() {
  if (--operations_ > 0 || !sessionEnding_) return;
  // The copy has cleaned up; the process ends from the event loop, not from inside the copy.
  QMetaObject::invokeMethod(
      &queue_, [this] { EndSession(endProcess_); }, Qt::QueuedConnection);
}

void TQtCopyDialogs::EndSession(std::function<void()> endProcess) {
  if (operations_ == 0) {
    endProcess();
    return;
  }
  sessionEnding_ = true;
  endProcess_ = std::move(endProcess);
  if (openBox_ != nullptr) openBox_->reject();  // leaves its modal loop; the copy winds up
}

}  // namespace shell
