// The sample launcher that ships beside the shell: it starts the program whose path it is given
// and ends. It is a separate program; the shell only starts it.
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

extern char** environ;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s PROGRAM\n", argv[0]);
    return 2;
  }
  const char* program = argv[1];
  struct stat info {};
  if (stat(program, &info) != 0 || !S_ISREG(info.st_mode)) {
    std::fprintf(stderr, "%s: no program at %s\n", argv[0], program);
    return 1;
  }
  // The program runs in its own folder, as a program started from a disc expects.
  const char* slash = std::strrchr(program, '/');
  if (slash != nullptr && slash != program) {
    const std::string folder(program, slash - program);
    if (chdir(folder.c_str()) != 0) std::perror("chdir");
  }
  char* const childArgv[] = {const_cast<char*>(program), nullptr};
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, program, nullptr, nullptr, childArgv, environ);
  if (rc != 0) {
    std::fprintf(stderr, "%s: cannot start %s: %s\n", argv[0], program, std::strerror(rc));
    return 1;
  }
  return 0;
}
