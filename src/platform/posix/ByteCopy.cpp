#include "platform/posix/ByteCopy.h"

#include <unistd.h>

#include <cerrno>
#include <vector>

namespace shell {
namespace {

// The kernel cannot copy between these two files itself (other file systems, a file system
// without the call): the bytes are read and written.
bool KernelCannotCopy(int error) {
  return error == EXDEV || error == EINVAL || error == EOPNOTSUPP || error == ENOSYS ||
         error == EBADF || error == ETXTBSY;
}

// One step by read and write; gives the bytes written, 0 at the end of the file, -1 with errno.
ssize_t ReadAndWrite(int from, int to, std::vector<char>& buffer) {
  if (buffer.empty()) buffer.resize(kByteCopyStep);
  ssize_t got;
  do {
    got = ::read(from, buffer.data(), buffer.size());
  } while (got < 0 && errno == EINTR);
  if (got <= 0) return got;
  for (ssize_t written = 0; written < got;) {
    const ssize_t put = ::write(to, buffer.data() + written, static_cast<size_t>(got - written));
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return -1;
    written += put;
  }
  return got;
}

}  // namespace

TByteCopyResult CopyBytes(int from, int to, std::uint64_t total, const TCopyProgress& progress) {
  bool byKernel = true;
  std::vector<char> buffer;
  std::uint64_t done = 0;
  for (;;) {
    ssize_t step = -1;
    if (byKernel) {
      step = ::copy_file_range(from, nullptr, to, nullptr, kByteCopyStep, 0);
      if (step < 0 && errno == EINTR) continue;
      // Some file systems answer 0 where they cannot copy: the end of the file is made sure of
      // by reading.
      if ((step < 0 && KernelCannotCopy(errno)) || step == 0) {
        byKernel = false;
        continue;
      }
    } else {
      step = ReadAndWrite(from, to, buffer);
    }
    if (step < 0) return {TByteCopyOutcome::Failed, errno};
    if (step == 0) return {};
    done += static_cast<std::uint64_t>(step);
    if (!progress(done, total > done ? total : done)) return {TByteCopyOutcome::Stopped};
  }
}

}  // namespace shell
