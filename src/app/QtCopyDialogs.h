// The copy's user interface in Qt: the question before a file is replaced, the error box and the
// progress window. The windows have no owner, as the save command hands the copy none.
#pragma once

#include <memory>

#include "platform/posix/PosixFileCopy.h"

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

 private:
  std::unique_ptr<TCopyProgressWindow> progress_;
};

}  // namespace shell
