// A stand-in for the programs the shell starts: it writes the arguments it received, each closed by
// a NUL, to the file named by SHELL_RECORDER_OUTPUT, or else to "recorder.out" next to itself, and
// the descriptors it inherited beyond stdin, stdout and stderr to that name + ".fds". While a file
// "recorder.hold" lies next to it, it waits (at most a minute) before writing anything.
#include <dirent.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

std::string InheritedDescriptors() {
  std::string list;
  DIR* dir = opendir("/proc/self/fd");
  if (dir == nullptr) return "unknown\n";
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    const int fd = std::atoi(name.c_str());
    if (fd > 2 && fd != dirfd(dir)) list += name + "\n";
  }
  closedir(dir);
  return list;
}

// Written under a temporary name and renamed, so that a reader never sees half a file.
void WriteWhole(const std::string& path, const std::string& data) {
  const std::string temporary = path + ".part";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << data;
  }
  std::rename(temporary.c_str(), path.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  const std::string descriptors = InheritedDescriptors();
  const std::string folder = std::filesystem::read_symlink("/proc/self/exe").parent_path().string();

  const auto hold = folder + "/recorder.hold";
  for (int i = 0; i < 1200 && std::filesystem::exists(hold); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));

  const char* named = std::getenv("SHELL_RECORDER_OUTPUT");
  const std::string output = named != nullptr && *named != '\0' ? named : folder + "/recorder.out";
  std::string args;
  for (int i = 0; i < argc; ++i) args += std::string(argv[i]) + '\0';
  WriteWhole(output + ".fds", descriptors);
  WriteWhole(output, args);
  return 0;
}
