// What the shell's file copy shows the user: the replace question, the progress of a long copy and
// the error boxes. The GUI supplies it; the platform's copy calls it and runs the GUI's events
// whenever it reports progress; tests record.
#pragma once

#include <cstdint>

#include "platform/UserDialogs.h"
#include "sysutils/SysUtils.h"

namespace shell {

class ICopyUserInterface : public IUserDialogs {
 public:
  // A modal question with Yes and No; true for Yes. The caption exactly as given.
  virtual bool Confirm(const TString& text, const TString& caption) = 0;
  // The copy of one file of total bytes begins.
  virtual void CopyBegun(const TString& source, const TString& target, std::uint64_t total) = 0;
  // done of total bytes are copied. Lets the GUI handle its pending events; false when the user
  // asked to stop the copy.
  virtual bool CopyProgress(std::uint64_t done, std::uint64_t total) = 0;
  // The copy of that file has ended: done, failed or stopped.
  virtual void CopyEnded() = 0;
  // A whole request begins and ends. In between, a temporary file of the copy may exist; after the
  // end none does, whatever the outcome.
  virtual void OperationBegun() {}
  virtual void OperationEnded() {}
};

// The result when the user stopped the copy or declined a replacement (Windows' ERROR_CANCELLED).
constexpr int kCopyCancelled = 1223;

}  // namespace shell
