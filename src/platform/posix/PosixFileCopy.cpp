#include "platform/posix/PosixFileCopy.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/CopyTexts.h"
#include "platform/posix/ProcessUmask.h"
#include "platform/posix/TemporaryCopy.h"

namespace shell {
namespace {

namespace fs = std::filesystem;

TString Shown(const fs::path& path) {
  return Utf8ToUtf16(path.string());
}

// A path that cannot be looked at counts as no folder.
bool IsFolder(const fs::path& path) {
  std::error_code ignored;
  return fs::is_directory(path, ignored);
}

// "name.ext" -> "name (n).ext"; a leading dot does not start an extension.
fs::path NumberedName(const fs::path& path, int n) {
  fs::path numbered = path;
  numbered.replace_filename(path.stem().string() + " (" + std::to_string(n) + ")" +
                            path.extension().string());
  return numbered;
}

// OperationBegun ... OperationEnded around a whole request, also when it leaves early.
class TOperationScope {
 public:
  explicit TOperationScope(ICopyUserInterface& ui) : ui_(ui) { ui_.OperationBegun(); }
  ~TOperationScope() { ui_.OperationEnded(); }
  TOperationScope(const TOperationScope&) = delete;
  TOperationScope& operator=(const TOperationScope&) = delete;

 private:
  ICopyUserInterface& ui_;
};

// CopyBegun ... CopyEnded, also when the copy leaves early.
class TProgressScope {
 public:
  TProgressScope(ICopyUserInterface& ui, const TString& source, const TString& target,
                 std::uint64_t total)
      : ui_(ui) {
    ui_.CopyBegun(source, target, total);
  }
  ~TProgressScope() { ui_.CopyEnded(); }
  TProgressScope(const TProgressScope&) = delete;
  TProgressScope& operator=(const TProgressScope&) = delete;

 private:
  ICopyUserInterface& ui_;
};

enum class TOutcome { Done, Declined, Stopped, Failed };

struct TResult {
  TOutcome outcome = TOutcome::Done;
  int error = 0;
  bool Done() const { return outcome == TOutcome::Done; }
};

// The file that one source becomes.
struct TTarget {
  fs::path path;
  bool replaceConfirmed = false;  // the user agreed to replace what is there
};

// Copies one file at a time, in steps: check the source, choose the target, copy into a temporary
// file beside it, put that in place, and for a move remove the source.
class TCopier {
 public:
  TCopier(ICopyUserInterface& ui, bool renameOnCollision)
      : ui_(ui), renameOnCollision_(renameOnCollision), umask_(ProcessUmask()) {}

  // Copies source (already in its real spelling) to destination, or into it when that is a folder.
  TResult CopyFile(const TString& sourceShown, const fs::path& source, const fs::path& destination,
                   bool move);

 private:
  TResult Fail(int error, const TString& text) {
    ui_.ShowError(text, kCopyErrorCaption);
    return {TOutcome::Failed, error};
  }
  bool AskReplace(const fs::path& target) {
    return ui_.Confirm(Format(kReplaceQuestion, {Shown(target)}), kReplaceCaption);
  }

  TResult CheckSource(const TString& sourceShown, const fs::path& source, struct stat& info);
  TResult ChooseTarget(const TString& sourceShown, const struct stat& source, TTarget& target);
  TResult CopyInto(const TString& sourceShown, const fs::path& source, const struct stat& info,
                   const TTarget& target, TTemporaryCopy& temporary);
  TResult PutInPlace(TTemporaryCopy& temporary, TTarget& target);

  ICopyUserInterface& ui_;
  bool renameOnCollision_;
  mode_t umask_;
};

// The source must be a regular file that can be opened for reading.
TResult TCopier::CheckSource(const TString& sourceShown, const fs::path& source,
                             struct stat& info) {
  // Non-blocking, so that a FIFO given as source cannot hang the GUI in open().
  const int fd = ::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  const int error = (fd < 0 || ::fstat(fd, &info) != 0) ? errno : 0;
  if (fd >= 0) ::close(fd);
  if (error != 0)
    return Fail(error, Format(kSourceNotOpenedText, {sourceShown, SysErrorMessage(error)}));
  if (S_ISDIR(info.st_mode)) return Fail(EISDIR, Format(kSourceIsFolderText, {sourceShown}));
  if (!S_ISREG(info.st_mode)) return Fail(EINVAL, Format(kSourceNotRegularText, {sourceShown}));
  return {};
}

// Settles a name that is taken: a free numbered name, or the user's word to replace the file.
TResult TCopier::ChooseTarget(const TString& sourceShown, const struct stat& source,
                              TTarget& target) {
  struct stat existing {};
  if (::stat(target.path.c_str(), &existing) != 0) return {};
  if (S_ISDIR(existing.st_mode))
    return Fail(EISDIR, Format(kTargetIsFolderText, {Shown(target.path)}));
  if (existing.st_dev == source.st_dev && existing.st_ino == source.st_ino)
    return Fail(EINVAL, Format(kCopyOntoItselfText, {sourceShown}));
  if (renameOnCollision_) {
    const fs::path taken = target.path;
    for (int n = 2; ::lstat(target.path.c_str(), &existing) == 0; ++n)
      target.path = NumberedName(taken, n);
    return {};
  }
  if (!AskReplace(target.path)) return {TOutcome::Declined};
  target.replaceConfirmed = true;
  return {};
}

// Copies the source to a temporary file beside the target, with the source's permission bits
// within the umask, as cp gives a new file, and its modification time.
TResult TCopier::CopyInto(const TString& sourceShown, const fs::path& source,
                          const struct stat& info, const TTarget& target,
                          TTemporaryCopy& temporary) {
  const TString targetShown = Shown(target.path);
  TByteCopyResult copied;
  {
    // The progress window closes before any error box opens.
    const TProgressScope progress(ui_, sourceShown, targetShown,
                                  static_cast<std::uint64_t>(info.st_size));
    copied = temporary.Fill(source, [this](std::uint64_t done, std::uint64_t total) {
      return ui_.CopyProgress(done, total);
    });
  }
  if (copied.outcome == TByteCopyOutcome::Stopped) return {TOutcome::Stopped};
  if (copied.outcome == TByteCopyOutcome::Done) {
    if (const int error = temporary.SetPermissions(info.st_mode & 0777 & ~umask_); error != 0)
      copied = {TByteCopyOutcome::Failed, error};
  }
  if (copied.outcome == TByteCopyOutcome::Done) return {};
  const TString reason = SysErrorMessage(copied.error);
  if (!temporary.Exists())
    return Fail(copied.error, Format(kNotCreatedText, {Shown(temporary.Folder()), reason}));
  return Fail(copied.error, Format(kNotCopiedText, {sourceShown, targetShown, reason}));
}

// Puts the copy in place. A target that appeared during the copy is not replaced without a
// question.
TResult TCopier::PutInPlace(TTemporaryCopy& temporary, TTarget& target) {
  int error = temporary.PutInPlace(target.path, target.replaceConfirmed);
  if (error == EEXIST && !target.replaceConfirmed) {
    if (!AskReplace(target.path)) return {TOutcome::Declined};
    target.replaceConfirmed = true;
    error = temporary.PutInPlace(target.path, true);
  }
  if (error != 0)
    return Fail(error, Format(kNotSavedText, {Shown(target.path), SysErrorMessage(error)}));
  return {};
}

TResult TCopier::CopyFile(const TString& sourceShown, const fs::path& source,
                          const fs::path& destination, bool move) {
  struct stat info {};
  if (TResult checked = CheckSource(sourceShown, source, info); !checked.Done()) return checked;

  TTarget target{IsFolder(destination) ? destination / source.filename() : destination};
  if (TResult chosen = ChooseTarget(sourceShown, info, target); !chosen.Done()) return chosen;

  TTemporaryCopy temporary(target.path);
  if (TResult copied = CopyInto(sourceShown, source, info, target, temporary); !copied.Done())
    return copied;
  if (TResult placed = PutInPlace(temporary, target); !placed.Done()) return placed;

  if (move && ::unlink(source.c_str()) != 0) {
    const int error = errno;
    return Fail(error, Format(kNotRemovedText, {sourceShown, SysErrorMessage(error)}));
  }
  return {};
}

}  // namespace

std::vector<TString> SplitFileList(const char16_t* list) {
  std::vector<TString> names;
  if (list == nullptr) return names;
  while (*list != u'\0') {
    TString name(list);
    list += name.size() + 1;
    names.push_back(std::move(name));
  }
  return names;
}

int PosixFileOperation(const TFileOperationRequest& request, ICopyUserInterface& ui,
                       const TPathResolver& resolve) {
  // Made first, so that it ends last: after every temporary file is gone.
  const TOperationScope operation(ui);
  const std::vector<TString> sources = SplitFileList(request.From);
  const std::vector<TString> targets = SplitFileList(request.To);
  if (sources.empty()) {
    ui.ShowError(kNoSourcesText, kCopyErrorCaption);
    return EINVAL;
  }
  if (targets.empty()) {
    ui.ShowError(kNoDestinationText, kCopyErrorCaption);
    return EINVAL;
  }
  // The destination is what the user chose, taken as it stands: "Report.txt" beside "report.txt"
  // is a new file. Only the sources, paths built from links, are looked up regardless of case.
  const TString& destinationShown = targets.front();
  const fs::path destination = Utf16ToUtf8(destinationShown);
  if (sources.size() > 1 && !IsFolder(destination)) {
    ui.ShowError(Format(kFolderNotFoundText, {destinationShown}), kCopyErrorCaption);
    return ENOTDIR;
  }

  TCopier copier(ui, (request.Flags & kRenameOnCollision) != 0);
  int result = 0;
  for (const TString& source : sources) {
    const fs::path real = Utf16ToUtf8(resolve ? resolve(source) : source);
    const TResult copied =
        copier.CopyFile(source, real, destination, request.Function == TFileOperation::Move);
    switch (copied.outcome) {
      case TOutcome::Done:
        break;
      case TOutcome::Declined:  // the other files are still copied
        result = kCopyCancelled;
        break;
      case TOutcome::Stopped:
        return kCopyCancelled;
      case TOutcome::Failed:
        return copied.error != 0 ? copied.error : EIO;
    }
  }
  return result;
}

}  // namespace shell
