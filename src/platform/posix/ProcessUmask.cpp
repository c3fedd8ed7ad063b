/*
 * Reads the umask from the octal Umask field of /proc/self/status without changing it. When that
 * field is absent or does not parse, it sets the umask and restores it instead.
 */
#include "platform/posix/ProcessUmask.h"

#include <sys/stat.h>

#include <fstream>
#include <stdexcept>
#include <string>

namespace shell {

mode_t ProcessUmask() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (!line.starts_with("Umask:")) continue;
    try {
      // Base 8 with leading whitespace skipped: "\t0022" gives 022.
      return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8) & 0777);
    } catch (const std::exception&) {
      break;
    }
  }
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

}  // namespace shell
