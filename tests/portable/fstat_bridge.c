/* fstat as glibc exports it from 2.33 on, for a test's copy of libevent in a root whose glibc
 * (2.31) is older than that and than the portable folder's floor. */
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

int fstat(int descriptor, struct stat* status) {
  return (int)syscall(SYS_fstat, descriptor, status);
}
