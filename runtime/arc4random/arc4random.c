/* arc4random and arc4random_buf for systems whose C library is older than 2.36, which first
 * defines them. The portable folder's libevent and libexpat come from a system with 2.36 and
 * ask for them as arc4random@GLIBC_2.36; in the folder that need of theirs is weak and this
 * library is among their dependencies. Where the C library has its own, the loader takes those:
 * it comes first in every lookup scope (the programs link it directly). Each call asks the
 * kernel (no buffer), so a fork or a thread never shares a stream of bytes. */
#include <errno.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <sys/random.h>
#include <unistd.h>

#define SHIM_EXPORT __attribute__((visibility("default")))

static void fail(const char* why) {
  static const char prefix[] = "arc4random: no random bytes from the system: ";
  ssize_t ignored = write(STDERR_FILENO, prefix, sizeof prefix - 1);
  ignored = write(STDERR_FILENO, why, strlen(why));
  ignored = write(STDERR_FILENO, "\n", 1);
  (void)ignored;
  abort(); /* never hands out bytes that are not random */
}

/* Kernels before 3.17 have no getrandom(2): then the random device. */
static void from_random_device(unsigned char* bytes, size_t size) {
  int device = open("/dev/urandom", O_RDONLY | O_CLOEXEC);
  while (device < 0 && errno == EINTR) {
    device = open("/dev/urandom", O_RDONLY | O_CLOEXEC);
  }
  if (device < 0) fail("cannot open /dev/urandom");
  while (size > 0) {
    ssize_t got = read(device, bytes, size);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) fail("cannot read /dev/urandom");
    bytes += got;
    size -= (size_t)got;
  }
  close(device);
}

static void random_bytes(void* buffer, size_t size) {
  unsigned char* bytes = buffer;
  while (size > 0) {
    ssize_t got = getrandom(bytes, size, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && errno == ENOSYS) {
      from_random_device(bytes, size);
      return;
    }
    if (got < 0) fail(strerror(errno));
    if (got == 0) fail("getrandom gave no bytes");
    bytes += got;
    size -= (size_t)got;
  }
}

SHIM_EXPORT void arc4random_buf(void* buffer, size_t size) {
  random_bytes(buffer, size);
}

SHIM_EXPORT uint32_t arc4random(void) {
  uint32_t value;
  random_bytes(&value, sizeof value);
  return value;
}
