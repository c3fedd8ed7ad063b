#include "platform/posix/GioFileCopy.h"

#include <cerrno>
#include <string_view>

namespace shell {
namespace {

// Above every errno value that Linux defines.
constexpr int kErrnoLimit = 134;

// Created exclusively, and not over an existing file: GIO's replacement of one goes through a
// file of its own and an fsync, which would halve the speed. Made with the umask's permissions,
// never the source's: the copier sets the final ones once the bytes are in.
constexpr GFileCopyFlags kCopyFlags = G_FILE_COPY_TARGET_DEFAULT_PERMS;

struct TProgressRelay {
  const TCopyProgress& progress;
  GCancellable* cancellable;
  bool stopped = false;
};

void RelayProgress(goffset done, goffset total, gpointer data) {
  auto& relay = *static_cast<TProgressRelay*>(data);
  if (relay.stopped) return;  // GIO may report once more before it sees the stop
  const auto copied = static_cast<std::uint64_t>(done);
  const auto size = static_cast<std::uint64_t>(total);
  if (relay.progress(copied, size > copied ? size : copied)) return;
  relay.stopped = true;
  g_cancellable_cancel(relay.cancellable);
}

}  // namespace

TByteCopyResult CopyBytesWithGio(const std::filesystem::path& source,
                                 const std::filesystem::path& target,
                                 const TCopyProgress& progress) {
  g_autoptr(GFile) from = g_file_new_for_path(source.c_str());
  g_autoptr(GFile) to = g_file_new_for_path(target.c_str());
  g_autoptr(GCancellable) cancellable = g_cancellable_new();
  TProgressRelay relay{progress, cancellable};
  g_autoptr(GError) error = nullptr;
  const gboolean copied =
      g_file_copy(from, to, kCopyFlags, cancellable, &RelayProgress, &relay, &error);
  if (relay.stopped) return {TByteCopyOutcome::Stopped};
  if (!copied) return {TByteCopyOutcome::Failed, ErrnoOfGioError(*error)};
  return {TByteCopyOutcome::Done};
}

int ErrnoOfGioError(const GError& error) {
  if (error.domain != G_IO_ERROR) return EIO;
  const std::string_view message = error.message;
  int first = 0;
  for (int e = 1; e < kErrnoLimit; ++e) {
    if (g_io_error_from_errno(e) != error.code) continue;
    if (message.ends_with(g_strerror(e))) return e;
    if (first == 0) first = e;
  }
  return first != 0 ? first : EIO;
}

}  // namespace shell
