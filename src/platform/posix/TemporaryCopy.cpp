#include "platform/posix/TemporaryCopy.h"

#include <fcntl.h>
#include <glib.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace shell {
namespace {

namespace fs = std::filesystem;

// Keeps the temporary name within NAME_MAX whatever the target's name.
constexpr std::size_t kMaxStem = 200;
constexpr std::size_t kRandomLength = 6;
constexpr char kNameCharacters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
// Names tried while each one turns out to be taken.
constexpr int kNameAttempts = 100;
// Permissions of a new file before the umask, as for any program's new file.
constexpr mode_t kNewFileMode = 0666;

// The file system (or the kernel) has no O_TMPFILE: a kernel without it takes the flag for
// O_DIRECTORY and answers EISDIR.
bool NoUnnamedFiles(int error) {
  return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

// The file system cannot refuse to replace in a rename (RENAME_NOREPLACE).
bool NoNoReplaceRename(int error) {
  return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP;
}

class TSource {
 public:
  explicit TSource(const fs::path& path)
      : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK)) {}
  ~TSource() {
    if (fd_ >= 0) ::close(fd_);
  }
  TSource(const TSource&) = delete;
  TSource& operator=(const TSource&) = delete;
  int Fd() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

TTemporaryCopy::TTemporaryCopy(const fs::path& target, TKind kind)
    : folder_(target.has_parent_path() ? target.parent_path() : fs::path(".")),
      stem_(target.filename().string().substr(0, kMaxStem)),
      kind_(kind) {}

TTemporaryCopy::~TTemporaryCopy() {
  if (!hidden_.empty()) ::unlink(hidden_.c_str());
  if (fd_ >= 0) ::close(fd_);
}

const fs::path& TTemporaryCopy::NewHiddenName() {
  std::string suffix(kRandomLength, '\0');
  const auto count = static_cast<gint32>(sizeof kNameCharacters - 1);
  for (char& c : suffix) c = kNameCharacters[g_random_int_range(0, count)];
  hidden_ = folder_ / ("." + stem_ + "." + suffix);
  return hidden_;
}

int TTemporaryCopy::CreateUnnamed() {
  fd_ = ::open(folder_.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, kNewFileMode);
  return fd_ >= 0 ? 0 : errno;
}

int TTemporaryCopy::CreateNamed() {
  int error = EEXIST;
  for (int attempt = 0; attempt < kNameAttempts && error == EEXIST; ++attempt) {
    fd_ = ::open(NewHiddenName().c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC | O_NOFOLLOW,
                 kNewFileMode);
    error = fd_ >= 0 ? 0 : errno;
  }
  if (fd_ < 0) hidden_.clear();  // nothing of ours is there
  return error;
}

TByteCopyResult TTemporaryCopy::Fill(const fs::path& source, const TCopyProgress& progress) {
  int error = kind_ == TKind::Unnamed ? CreateUnnamed() : EOPNOTSUPP;
  if (error != 0 && NoUnnamedFiles(error)) error = CreateNamed();
  if (error != 0) return {TByteCopyOutcome::Failed, error};

  const TSource from(source);
  struct stat info {};
  if (from.Fd() < 0 || ::fstat(from.Fd(), &info) != 0) return {TByteCopyOutcome::Failed, errno};
  // Reading blocks again once the file is open (O_NONBLOCK only keeps a FIFO from hanging open).
  ::fcntl(from.Fd(), F_SETFL, ::fcntl(from.Fd(), F_GETFL) & ~O_NONBLOCK);
  const TByteCopyResult copied =
      CopyBytes(from.Fd(), fd_, static_cast<std::uint64_t>(info.st_size), progress);
  if (copied.outcome != TByteCopyOutcome::Done) return copied;
  const struct timespec times[2] = {{0, UTIME_OMIT}, info.st_mtim};
  if (::futimens(fd_, times) != 0) return {TByteCopyOutcome::Failed, errno};
  return {};
}

int TTemporaryCopy::SetPermissions(mode_t mode) {
  if (::fchmod(fd_, mode) == 0) return 0;
  // The file is ours: a refusal means that the file system keeps no such permissions (FAT keeps
  // one set for all its files), and the copy keeps those that it gives.
  const int error = errno;
  return error == EPERM || error == ENOSYS || error == EOPNOTSUPP ? 0 : error;
}

int TTemporaryCopy::LinkUnder(const fs::path& name) {
  // Through /proc, as any user may; without /proc the descriptor itself, which needs
  // CAP_DAC_READ_SEARCH.
  const std::string self = "/proc/self/fd/" + std::to_string(fd_);
  if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
  const int error = errno;
  if (error != ENOENT || ::access("/proc/self/fd", F_OK) == 0) return error;
  return ::linkat(fd_, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0 ? 0 : errno;
}

int TTemporaryCopy::LinkToHiddenName() {
  int error = EEXIST;
  for (int attempt = 0; attempt < kNameAttempts && error == EEXIST; ++attempt)
    error = LinkUnder(NewHiddenName());
  if (error != 0) hidden_.clear();
  return error;
}

int TTemporaryCopy::MoveHiddenTo(const fs::path& target, bool replace) {
  const char* from = hidden_.c_str();
  const char* to = target.c_str();
  if (replace) {
    if (::rename(from, to) != 0) return errno;
  } else if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) != 0) {
    if (!NoNoReplaceRename(errno)) return errno;
    // A second name, which a link never takes from an existing file, then the hidden one goes.
    if (::link(from, to) == 0) {
      ::unlink(from);
    } else {
      // No hard links either (vfat): a file there now is not replaced; one that comes in the
      // moment between the look and the rename would be.
      struct stat existing {};
      if (::lstat(to, &existing) == 0) return EEXIST;
      if (::rename(from, to) != 0) return errno;
    }
  }
  hidden_.clear();
  return 0;
}

int TTemporaryCopy::PutInPlace(const fs::path& target, bool replace) {
  if (!hidden_.empty()) return MoveHiddenTo(target, replace);
  // A link never replaces an existing file.
  if (!replace) return LinkUnder(target);
  // A link cannot replace, a rename can: the file gets a hidden name for the moment in between.
  if (const int error = LinkToHiddenName(); error != 0) return error;
  return MoveHiddenTo(target, true);
}

}  // namespace shell
