// The temporary file of a copy: created beside the target under a free hidden name by the copy
// that fills it, and removed again unless it was renamed into place. So a copy that fails or is
// stopped never touches the target.
#pragma once

#include <filesystem>
#include <string>

#include "platform/posix/GioFileCopy.h"

namespace shell {

class TTemporaryCopy {
 public:
  explicit TTemporaryCopy(const std::filesystem::path& target);
  TTemporaryCopy(const TTemporaryCopy&) = delete;
  TTemporaryCopy& operator=(const TTemporaryCopy&) = delete;
  ~TTemporaryCopy();

  // Copies source into a new file beside the target, trying further names while a name is taken.
  TByteCopyResult Fill(const std::filesystem::path& source, const TCopyProgress& progress);
  // Whether the file exists: Fill got as far as creating it, whatever its outcome.
  bool Exists() const { return exists_; }
  const std::filesystem::path& Path() const { return path_; }
  // The folder beside the target, "." for a target given as a bare name.
  const std::filesystem::path& Folder() const { return folder_; }
  // The file was renamed into place: it is not removed.
  void Committed() { exists_ = false; }

 private:
  const std::filesystem::path& NewName();

  std::filesystem::path folder_;
  std::string stem_;
  std::filesystem::path path_;
  bool exists_ = false;
};

}  // namespace shell
