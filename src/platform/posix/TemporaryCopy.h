// The temporary file of a copy, in the target's folder, which is put in place only when it is
// complete. Where the file system can, it has no name until then (O_TMPFILE): a copy that fails,
// is stopped, is killed or loses its power leaves nothing behind. Elsewhere (vfat, some network
// file systems) it is a hidden file under a free random name beside the target, removed again
// unless it was put in place; only a copy killed outright leaves that one behind.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

#include "platform/posix/ByteCopy.h"

namespace shell {

class TTemporaryCopy {
 public:
  enum class TKind { Unnamed, Named };

  // kind: Unnamed where the file system can, Named for a hidden name in any case.
  explicit TTemporaryCopy(const std::filesystem::path& target, TKind kind = TKind::Unnamed);
  TTemporaryCopy(const TTemporaryCopy&) = delete;
  TTemporaryCopy& operator=(const TTemporaryCopy&) = delete;
  ~TTemporaryCopy();

  // Creates the file and copies source into it, with the permissions of the umask (SetPermissions
  // gives the final ones) and the source's modification time.
  TByteCopyResult Fill(const std::filesystem::path& source, const TCopyProgress& progress);
  // Fill got as far as creating the file, whatever its outcome.
  bool Exists() const { return fd_ >= 0; }
  // The file has no name (O_TMPFILE) until it is put in place.
  bool Unnamed() const { return Exists() && hidden_.empty(); }
  // 0, or the errno of the failure. On a file system that keeps no such permissions the file
  // keeps those that it gives.
  int SetPermissions(mode_t mode);
  // Puts the complete file at target: 0, or the errno of the failure; EEXIST, without replace,
  // when a file is there (it is left alone). With replace an existing file is replaced in one step,
  // so that it is always either the old file or the new one.
  int PutInPlace(const std::filesystem::path& target, bool replace);
  // The folder beside the target, "." for a target given as a bare name.
  const std::filesystem::path& Folder() const { return folder_; }

 private:
  const std::filesystem::path& NewHiddenName();
  int CreateUnnamed();
  int CreateNamed();
  int LinkUnder(const std::filesystem::path& name);
  int LinkToHiddenName();
  int MoveHiddenTo(const std::filesystem::path& target, bool replace);

  std::filesystem::path folder_;
  std::string stem_;
  TKind kind_;
  int fd_ = -1;
  std::filesystem::path hidden_;  // the file's hidden name while it has one
};

}  // namespace shell
