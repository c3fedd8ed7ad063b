#include "platform/ContentFolder.h"

#include <errno.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <memory>
#include <optional>

namespace shell {

namespace {

struct TFreeDeleter {
  void operator()(char* text) const { free(text); }
};

// The real path of path as the system resolves it when it opens path (every link followed, ".."
// after the link before it), or nothing with errno set.
std::optional<std::string> Resolved(std::string_view path) {
  if (path.empty() || path.front() != '/' || path.find('\0') != std::string_view::npos) {
    errno = EINVAL;
    return std::nullopt;
  }
  const std::string text(path);
  const std::unique_ptr<char, TFreeDeleter> real(realpath(text.c_str(), nullptr));
  if (!real) return std::nullopt;
  return std::string(real.get());
}

}  // namespace

TContentFolder::TContentFolder(std::string_view folder) noexcept {
  try {
    std::optional<std::string> real = Resolved(folder);
    struct stat info;
    if (real && stat(real->c_str(), &info) == 0 && S_ISDIR(info.st_mode)) real_ = std::move(*real);
  } catch (...) {
    real_.clear();
  }
}

TFolderPlace TContentFolder::Place(std::string_view path) const noexcept {
  try {
    const std::optional<std::string> real = Resolved(path);
    if (!real) {
      // Nothing there, as written or on the way: the engine's own open finds nothing either.
      if (errno == ENOENT || errno == ENOTDIR) return TFolderPlace::Missing;
      return TFolderPlace::Outside;
    }
    if (real_.empty()) return TFolderPlace::Outside;
    if (*real == real_) return TFolderPlace::Inside;
    const bool below = real_ == "/" ? true
                                    : real->size() > real_.size() && real->starts_with(real_) &&
                                          (*real)[real_.size()] == '/';
    return below ? TFolderPlace::Inside : TFolderPlace::Outside;
  } catch (...) {
    return TFolderPlace::Outside;
  }
}

}  // namespace shell
