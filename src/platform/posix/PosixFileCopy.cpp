#include "platform/posix/PosixFileCopy.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <stdio.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace shell {
namespace {

// Bytes per step of the copy; between steps the GUI handles its events and may ask to stop.
constexpr std::size_t kChunk = 1 << 20;

// Keeps the temporary name within NAME_MAX whatever the target's name.
constexpr std::size_t kMaxTempStem = 200;

TString SystemErrorText(int error) {
  return Utf8ToUtf16(std::strerror(error));
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string JoinPath(const std::string& folder, const std::string& name) {
  return !folder.empty() && folder.back() == '/' ? folder + name : folder + "/" + name;
}

// "name.ext" -> "name (n).ext"; a leading dot does not start an extension.
std::string NumberedName(const std::string& path, int n) {
  const std::string folder = path.find('/') == std::string::npos ? "" : FolderOf(path);
  const std::string name = NameOf(path);
  const std::size_t dot = name.find_last_of('.');
  const bool hasExt = dot != std::string::npos && dot != 0;
  const std::string stem = hasExt ? name.substr(0, dot) : name;
  const std::string ext = hasExt ? name.substr(dot) : "";
  const std::string numbered = stem + " (" + std::to_string(n) + ")" + ext;
  return folder.empty() ? numbered : JoinPath(folder, numbered);
}

class TFileDescriptor {
 public:
  explicit TFileDescriptor(int fd = -1) : fd_(fd) {}
  ~TFileDescriptor() { Close(); }
  TFileDescriptor(const TFileDescriptor&) = delete;
  TFileDescriptor& operator=(const TFileDescriptor&) = delete;
  int Get() const { return fd_; }
  // 0, or the errno of a failed close (a late write error on some file systems).
  int Close() {
    if (fd_ < 0) return 0;
    const int result = ::close(fd_);
    fd_ = -1;
    return result == 0 ? 0 : errno;
  }

 private:
  int fd_;
};

// A file created next to the target; removed again unless it was renamed into place.
class TTemporaryFile {
 public:
  // 0, or the errno of the failure.
  int Create(const std::string& target, mode_t mode) {
    std::string stem = NameOf(target).substr(0, kMaxTempStem);
    std::string pattern = JoinPath(FolderOf(target), "." + stem + ".XXXXXX");
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) return errno;
    path_ = pattern;
    fd_ = std::make_unique<TFileDescriptor>(fd);
    if (::fchmod(fd, mode) != 0) return errno;
    return 0;
  }
  ~TTemporaryFile() {
    fd_.reset();
    if (!path_.empty()) ::unlink(path_.c_str());
  }
  int Fd() const { return fd_->Get(); }
  int Close() { return fd_->Close(); }
  const std::string& Path() const { return path_; }
  void Committed() { path_.clear(); }

 private:
  std::string path_;
  std::unique_ptr<TFileDescriptor> fd_;
};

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

 private:
  ICopyUserInterface& ui_;
};

enum class TOutcome { Done, Declined, Stopped, Failed };

struct TResult {
  TOutcome outcome = TOutcome::Done;
  int error = 0;
};

class TCopier {
 public:
  TCopier(ICopyUserInterface& ui, bool renameOnCollision)
      : ui_(ui), renameOnCollision_(renameOnCollision) {
    umask_ = ::umask(0);
    ::umask(umask_);
  }

  // Copies source (already in its real spelling) to target, or into target when that is a folder.
  TResult CopyFile(const TString& sourceShown, const std::string& source,
                   const std::string& destination, bool move);

 private:
  TResult Fail(int error, const TString& text) {
    ui_.ShowError(text, kCopyErrorCaption);
    return {TOutcome::Failed, error};
  }
  // Copies the bytes; Done, Stopped or Failed (with errno).
  TResult CopyBytes(int from, int to, std::uint64_t total);
  bool AskReplace(const std::string& target) {
    return ui_.Confirm(Format(kReplaceQuestion, {Utf8ToUtf16(target)}), kReplaceCaption);
  }

  ICopyUserInterface& ui_;
  bool renameOnCollision_;
  mode_t umask_;
};

TResult TCopier::CopyBytes(int from, int to, std::uint64_t total) {
  // A clone shares the source's blocks on file systems that can (Btrfs, XFS), as cp does.
  if (::ioctl(to, FICLONE, from) == 0) {
    if (!ui_.CopyProgress(total, total)) return {TOutcome::Stopped};
    return {TOutcome::Done};
  }
  std::vector<char> buffer;
  bool inKernel = true;
  std::uint64_t done = 0;
  for (;;) {
    ssize_t n;
    if (inKernel) {
      n = ::copy_file_range(from, nullptr, to, nullptr, kChunk, 0);
      if (n < 0 &&
          (errno == EXDEV || errno == ENOSYS || errno == EOPNOTSUPP || errno == EINVAL ||
           errno == EPERM) &&
          done == 0) {
        inKernel = false;
        continue;
      }
    } else {
      if (buffer.empty()) buffer.resize(kChunk);
      n = ::read(from, buffer.data(), buffer.size());
      for (ssize_t written = 0; n > 0 && written < n;) {
        const ssize_t w = ::write(to, buffer.data() + written, n - written);
        if (w < 0 && errno == EINTR) continue;
        if (w < 0) return {TOutcome::Failed, errno};
        written += w;
      }
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return {TOutcome::Failed, errno};
    if (n == 0) return {TOutcome::Done};
    done += static_cast<std::uint64_t>(n);
    if (!ui_.CopyProgress(done, total > done ? total : done)) return {TOutcome::Stopped};
  }
}

TResult TCopier::CopyFile(const TString& sourceShown, const std::string& source,
                          const std::string& destination, bool move) {
  // Non-blocking, so that a FIFO given as source cannot hang the GUI in open().
  TFileDescriptor in(::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (in.Get() < 0) {
    const int error = errno;
    return Fail(error, Format(u"Не удалось открыть файл \"%s\":\n%s",
                              {sourceShown, SystemErrorText(error)}));
  }
  struct stat from {};
  if (::fstat(in.Get(), &from) != 0) {
    const int error = errno;
    return Fail(error, Format(u"Не удалось открыть файл \"%s\":\n%s",
                              {sourceShown, SystemErrorText(error)}));
  }
  if (S_ISDIR(from.st_mode))
    return Fail(EISDIR,
                Format(u"\"%s\" - это папка. Копировать можно только файлы.", {sourceShown}));
  if (!S_ISREG(from.st_mode))
    return Fail(EINVAL, Format(u"\"%s\" не является обычным файлом.", {sourceShown}));
  ::fcntl(in.Get(), F_SETFL, ::fcntl(in.Get(), F_GETFL) & ~O_NONBLOCK);

  std::string target = destination;
  struct stat existing {};
  if (::stat(target.c_str(), &existing) == 0 && S_ISDIR(existing.st_mode))
    target = JoinPath(target, NameOf(source));

  bool exists = ::stat(target.c_str(), &existing) == 0;
  bool replaceConfirmed = false;
  if (exists) {
    if (S_ISDIR(existing.st_mode))
      return Fail(EISDIR,
                  Format(u"Невозможно заменить папку \"%s\" файлом.", {Utf8ToUtf16(target)}));
    if (existing.st_dev == from.st_dev && existing.st_ino == from.st_ino)
      return Fail(EINVAL,
                  Format(u"Невозможно скопировать файл \"%s\" в самого себя.", {sourceShown}));
    if (renameOnCollision_) {
      const std::string taken = target;
      for (int n = 2; exists; ++n) {
        target = NumberedName(taken, n);
        exists = ::lstat(target.c_str(), &existing) == 0;
      }
    } else {
      if (!AskReplace(target)) return {TOutcome::Declined};
      replaceConfirmed = true;
    }
  }

  // Like cp for a new file: the source's permission bits within the umask.
  TTemporaryFile temporary;
  if (const int error = temporary.Create(target, from.st_mode & 0777 & ~umask_))
    return Fail(error, Format(u"Не удалось создать файл в папке \"%s\":\n%s",
                              {Utf8ToUtf16(FolderOf(target)), SystemErrorText(error)}));

  const TString targetShown = Utf8ToUtf16(target);
  TResult copied;
  {
    // The progress window closes before any error box opens.
    TProgressScope progress(ui_, sourceShown, targetShown,
                            static_cast<std::uint64_t>(from.st_size));
    copied = CopyBytes(in.Get(), temporary.Fd(), from.st_size);
  }
  if (copied.outcome == TOutcome::Stopped) return copied;
  if (copied.outcome == TOutcome::Failed)
    return Fail(copied.error, Format(u"Не удалось скопировать файл \"%s\" в \"%s\":\n%s",
                                     {sourceShown, targetShown, SystemErrorText(copied.error)}));
  // The modification time goes along, as with the Windows shell's copy.
  const struct timespec times[2] = {from.st_atim, from.st_mtim};
  ::futimens(temporary.Fd(), times);
  if (const int error = temporary.Close())
    return Fail(error, Format(u"Не удалось скопировать файл \"%s\" в \"%s\":\n%s",
                              {sourceShown, targetShown, SystemErrorText(error)}));

  // A target that appeared during the copy is not replaced without a question.
  int renamed = replaceConfirmed ? -1
                                 : ::renameat2(AT_FDCWD, temporary.Path().c_str(), AT_FDCWD,
                                               target.c_str(), RENAME_NOREPLACE);
  if (renamed != 0 && !replaceConfirmed && errno == EEXIST) {
    if (!AskReplace(target)) return {TOutcome::Declined};
    replaceConfirmed = true;
  }
  if (renamed != 0) renamed = ::rename(temporary.Path().c_str(), target.c_str());
  if (renamed != 0) {
    const int error = errno;
    return Fail(error, Format(u"Не удалось сохранить файл \"%s\":\n%s",
                              {targetShown, SystemErrorText(error)}));
  }
  temporary.Committed();

  if (move && ::unlink(source.c_str()) != 0) {
    const int error = errno;
    return Fail(error, Format(u"Файл \"%s\" скопирован, но не удалён:\n%s",
                              {sourceShown, SystemErrorText(error)}));
  }
  return {TOutcome::Done};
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
    ui.ShowError(u"Не указаны файлы для копирования.", kCopyErrorCaption);
    return EINVAL;
  }
  if (targets.empty()) {
    ui.ShowError(u"Не указано, куда копировать файлы.", kCopyErrorCaption);
    return EINVAL;
  }
  // The destination is what the user chose, taken as it stands: "Report.txt" beside "report.txt"
  // is a new file. Only the sources, paths built from links, are looked up regardless of case.
  const TString& destinationShown = targets.front();
  const std::string destination = Utf16ToUtf8(destinationShown);
  if (sources.size() > 1) {
    struct stat folder {};
    if (::stat(destination.c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode)) {
      ui.ShowError(Format(u"Папка \"%s\" не найдена.", {destinationShown}), kCopyErrorCaption);
      return ENOTDIR;
    }
  }

  TCopier copier(ui, (request.Flags & kRenameOnCollision) != 0);
  int result = 0;
  for (const TString& source : sources) {
    const std::string real = Utf16ToUtf8(resolve ? resolve(source) : source);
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
