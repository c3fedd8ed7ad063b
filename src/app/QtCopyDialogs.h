// The copy's user interface in Qt: the question before a file is replaced, the error box and the
// progress window. The windows have no owner, as the save command hands the copy none.
// The end of the session during a copy waits for the copy: it is stopped, its open box closed, and
// the process ends only once the copy has removed its temporary file.
#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

#include "platform/CopyUserInterface.h"

class QMessageBox;

namespace shell {

class TCopyProgressWindow;

class TQtCopyDialogs : public ICopyUserInterface {
 public:
  TQtCopyDialogs();
  ~TQtCopyDialogs() override;

  bool Confirm(const TString& text, const TString& caption) override;
  void ShowError(const TString& text, const TString& caption) override;
  void CopyBegun(const TString& source, const TString& target, std::uint64_t total) override;
  bool CopyProgress(std::uint64_t done, std::uint64_t total) override;
  void CopyEnded() override;
  void OperationBegun() override;
  void OperationEnded() override;

  // The session ends: endProcess runs at once when no copy is under way; otherwise the copy is
  // stopped (a question counts as declined, an error box is closed) and endProcess runs from the
  // event loop once the copy has ended.
  void EndSession(std::function<void()> endProcess);

 private:
  int operations_ = 0;
  bool sessionEnding_ = false;
  std::function<void()> endProcess_;
  std::unique_ptr<TCopyProgressWindow> progress_;
  QPointer<QMessageBox> openBox_;
  QObject queue_;  // the deferred end is dropped with this object
};

}  // namespace shell
