// The POSIX stand-in of the Windows shell's file copy: each file is written to a temporary file in
// the target folder and renamed into place, so an existing file is never harmed by a copy that
// fails, is stopped or is declined. The user is asked before an existing file is replaced, sees a
// progress window during a long copy and an error box when the copy fails. No Qt here: the GUI
// comes in through ICopyUserInterface, and runs its events whenever progress is reported.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/Platform.h"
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

// The texts that the copy shows.
inline constexpr char16_t kCopyErrorCaption[] = u"Ошибка при копировании файла";
inline constexpr char16_t kReplaceCaption[] = u"Подтверждение замены файла";
inline constexpr char16_t kReplaceQuestion[] = u"Файл \"%s\" уже существует.\nЗаменить его?";

// Gives the real spelling of a source path on disk (case-insensitive resolution); identity when
// empty. The destination is never resolved: it is the path the user chose.
using TPathResolver = std::function<TString(const TString&)>;

// The names of a list in which each name is closed by a NUL and the list by one more NUL.
std::vector<TString> SplitFileList(const char16_t* list);

// Carries out a copy (or move) request: every source of From to the first name of To. A target
// that is an existing folder receives the file under the source's name; several sources need one.
// With kRenameOnCollision a taken name becomes "name (2).ext" and so on, without a question.
// Gives 0 on success, kCopyCancelled when stopped or declined, else the errno of the failure (the
// user has seen an error box by then).
int PosixFileOperation(const TFileOperationRequest& request, ICopyUserInterface& ui,
                       const TPathResolver& resolve = {});

}  // namespace shell
