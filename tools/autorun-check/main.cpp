// autorun-check [--json] [--orphans] [FOLDER]: checks a distribution folder's pages and links the
// way the shell will treat them, without starting, opening or copying anything.
// Exit code: 0 without errors, 1 with errors, 2 when the folder cannot be checked.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <exception>
#include <iostream>
#include <string>

#include "platform/posix/IconvText.h"
#include "tools/autorun-check/LinkCheck.h"
#include "tools/autorun-check/Report.h"

namespace {

constexpr const char* kUsage =
    "usage: autorun-check [--json] [--orphans] [FOLDER]\n"
    "Checks the pages and links of a distribution folder (default: the current folder) the way\n"
    "the shell treats them, from FOLDER/Content/index.html on.\n"
    "  --json     the results as JSON\n"
    "  --orphans  also list the files under FOLDER that no link reaches\n"
    "Exit code: 0 without errors, 1 with errors, 2 when the folder cannot be checked.\n";

// A progress line on a terminal once the check has taken longer than a second.
class TProgress {
 public:
  TProgress() : terminal_(isatty(STDERR_FILENO) == 1), start_(Clock::now()) {}
  ~TProgress() {
    if (shown_) std::fputs("\r\033[K", stderr);
  }
  void Update(size_t pages, size_t links) {
    if (!terminal_) return;
    const auto now = Clock::now();
    if (now - start_ < std::chrono::seconds(1) || now - last_ < std::chrono::milliseconds(100))
      return;
    last_ = now;
    shown_ = true;
    std::fprintf(stderr, "\r\033[Kchecking: %zu pages, %zu links", pages, links);
    std::fflush(stderr);
  }

 private:
  using Clock = std::chrono::steady_clock;
  bool terminal_;
  bool shown_ = false;
  Clock::time_point start_;
  Clock::time_point last_{};
};

}  // namespace

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  bool json = false;
  std::string folder = ".";
  shell::check::TCheckOptions options;
  bool folderGiven = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--json") {
      json = true;
    } else if (arg == "--orphans") {
      options.Orphans = true;
    } else if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      return 0;
    } else if (arg.starts_with("-") || folderGiven) {
      std::cerr << kUsage;
      return 2;
    } else {
      folder = arg;
      folderGiven = true;
    }
  }
  try {
    options.CodePage = shell::UserAnsiCodePage();
    shell::check::TCheckResult result;
    {
      TProgress progress;
      options.Progress = [&progress](size_t pages, size_t links) { progress.Update(pages, links); };
      result = shell::check::CheckFolder(folder, options);
    }
    if (json)
      shell::check::WriteJson(result, std::cout);
    else
      shell::check::WriteText(result, std::cout);
    return result.Errors > 0 ? 1 : 0;
  } catch (const shell::Exception& error) {
    std::cerr << "autorun-check: " << error.what() << "\n";
  } catch (const std::exception& error) {
    std::cerr << "autorun-check: " << error.what() << "\n";
  }
  return 2;
}
