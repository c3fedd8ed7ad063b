// The POSIX stand-in of the Windows shell's file copy: each file is copied into a temporary file
// in the target folder, one without a name where the file system allows it, and put in place only
// when it is complete, so an existing file is never harmed by a copy that fails, is stopped or is
// declined, and a killed copy leaves nothing behind. The user is asked before an existing file is
// replaced, sees a progress window during a long copy and an error box when the copy fails. No Qt
// here: the GUI comes in through ICopyUserInterface.
#pragma once

#include <functional>
#include <vector>

#include "platform/CopyUserInterface.h"
#include "platform/Platform.h"
#include "sysutils/SysUtils.h"

namespace shell {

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
