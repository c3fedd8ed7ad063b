#include "platform/posix/TemporaryCopy.h"

#include <glib.h>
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

}  // namespace

TTemporaryCopy::TTemporaryCopy(const fs::path& target)
    : folder_(target.has_parent_path() ? target.parent_path() : fs::path(".")),
      stem_(target.filename().string().substr(0, kMaxStem)) {}

TTemporaryCopy::~TTemporaryCopy() {
  if (exists_) ::unlink(path_.c_str());
}

const fs::path& TTemporaryCopy::NewName() {
  std::string suffix(kRandomLength, '\0');
  const auto count = static_cast<gint32>(sizeof kNameCharacters - 1);
  for (char& c : suffix) c = kNameCharacters[g_random_int_range(0, count)];
  path_ = folder_ / ("." + stem_ + "." + suffix);
  return path_;
}

TByteCopyResult TTemporaryCopy::Fill(const fs::path& source, const TCopyProgress& progress) {
  TByteCopyResult copied;
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    copied = CopyBytesWithGio(source, NewName(), progress);
    if (copied.outcome != TByteCopyOutcome::Failed || copied.error != EEXIST) break;
  }
  // The copy creates its file exclusively under a name that was free and random a moment ago: a
  // file there now is ours, unless every name tried was taken.
  const bool taken = copied.outcome == TByteCopyOutcome::Failed && copied.error == EEXIST;
  struct stat info {};
  exists_ = !taken && ::lstat(path_.c_str(), &info) == 0;
  return copied;
}

}  // namespace shell
