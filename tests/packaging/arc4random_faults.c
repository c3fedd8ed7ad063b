/* Draws 32 bytes twice through the portable folder's own arc4random_buf (the library given
 * first) and prints them in hex, after a seccomp filter has made the given system calls fail
 * with the given error number, e.g. "getrandom=38" for a kernel without getrandom(2).
 *   arc4random_faults LIBRARY [CALL=ERRNO]...      (CALL: getrandom, openat)
 * Exits 77 where the system refuses the filter. Built by tests/packaging/test_glibc_floor.py. */
#include <dlfcn.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/syscall.h>

static int fail_calls(int count, char** rules) {
  struct sock_filter filter[2 + 2 * 8];
  size_t size = 0;
  filter[size++] =
      (struct sock_filter)BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr));
  for (int i = 0; i < count && i < 8; ++i) {
    const char* equals = strchr(rules[i], '=');
    if (equals == NULL) return -1;
    long call = strncmp(rules[i], "getrandom=", 10) == 0 ? SYS_getrandom
                : strncmp(rules[i], "openat=", 7) == 0   ? SYS_openat
                                                         : -1;
    if (call < 0) return -1;
    filter[size++] = (struct sock_filter)BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, call, 0, 1);
    filter[size++] = (struct sock_filter)BPF_STMT(
        BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (atoi(equals + 1) & SECCOMP_RET_DATA));
  }
  filter[size++] = (struct sock_filter)BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW);
  struct sock_fprog program = {.len = (unsigned short)size, .filter = filter};
  if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return -1;
  return prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program);
}

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  void (*draw)(void*, size_t) =
      library ? (void (*)(void*, size_t))dlsym(library, "arc4random_buf") : NULL;
  if (draw == NULL) {
    fprintf(stderr, "arc4random_faults: no arc4random_buf in %s\n", argv[1]);
    return 2;
  }
  if (fail_calls(argc - 2, argv + 2) != 0) {
    perror("arc4random_faults: no seccomp filter");
    return 77;
  }
  for (int round = 0; round < 2; ++round) {
    unsigned char bytes[32];
    draw(bytes, sizeof bytes);
    for (size_t i = 0; i < sizeof bytes; ++i) printf("%02x", bytes[i]);
    printf("\n");
  }
  return 0;
}
