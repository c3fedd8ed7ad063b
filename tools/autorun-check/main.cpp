// autorun-check: checks a distribution folder's pages and links the way the shell will treat
// them, without starting, opening or copying anything (options in kUsage).
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <exception>
#include <iostream>
#include <string>

#include "platform/posix/IconvText.h"
#include "tools/autorun-check/FindingKinds.h"
#include "tools/autorun-check/LinkCheck.h"
#include "tools/autorun-check/Report.h"

namespace {

constexpr const char* kUsage =
    "usage: autorun-check [--all | --json] [--orphans] [--strict] [--ignore KIND]... [--kit KIT]\n"
    "                     [FOLDER]\n"
    "Checks the pages and links of a distribution folder (default: the current folder) the way\n"
    "the shell treats them, from FOLDER/Content/index.html on. Prints the problems grouped by\n"
    "what mends them: the counts of each kind and the largest groups first.\n"
    "  --all          every page and every link, with what the shell would do\n"
    "  --json         the whole result as JSON (schema in the README)\n"
    "  --orphans      also list the files under FOLDER that no link reaches\n"
    "  --strict       warnings fail the check too\n"
    "  --ignore KIND  leave out the findings of that kind (repeatable; --ignore list names them)\n"
    "  --kit KIT      the kit whose shell goes with an author's folder that holds none of the\n"
    "                 shell's files (default: the kit this program lies in), as make-disc does\n"
    "Exit code: 0 without errors, 1 with errors (or warnings with --strict), 2 when the folder\n"
    "cannot be checked (missing, unreadable or empty) or the command line is wrong.\n";

// Prints each kind with its severity and meaning; returning 0 makes "--ignore list" a successful
// run that checks nothing.
int KindList() {
  for (const auto& kind : shell::check::FindingKinds())
    std::cout << kind.Name << " ("
              << (kind.Severity == shell::check::TSeverity::Error ? "error" : "warning")
              << "): " << kind.Meaning << "\n";
  return 0;
}

// A progress line on a terminal once the check has taken longer than a second.
class TProgress {
 public:
  // Progress is shown only when stderr is a terminal, so redirected output gets no control
  // sequences.
  TProgress() : terminal_(isatty(STDERR_FILENO) == 1), start_(Clock::now()) {}
  ~TProgress() {
    // "\r\033[K" returns to the start of the line and erases it, so the report does not follow a
    // leftover progress line.
    if (shown_) std::fputs("\r\033[K", stderr);
  }
  void Update(size_t pages, size_t links) {
    if (!terminal_) return;
    const auto now = Clock::now();
    // Nothing is shown in the first second, and after that at most once each 100 ms. last_ starts
    // at the clock's epoch, so the first update past one second passes the second test.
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

// The kit this program lies in (KIT/AutoPlay/Tools/autorun-check), or nothing.
std::string OwnKit() {
  char self[4096];
  // readlink does not add a terminator; the returned length bounds the string, and a length of 0
  // or below means failure.
  const ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
  if (length <= 0) return {};
  std::string path(self, static_cast<size_t>(length));
  const std::string tools = "/AutoPlay/Tools/";
  const size_t at = path.rfind(tools);
  // Example: "/opt/k/AutoPlay/Tools/autorun-check" gives "/opt/k". A path with another slash after
  // the last "/AutoPlay/Tools/" gives nothing.
  if (at == std::string::npos || path.find('/', at + tools.size()) != std::string::npos) return {};
  return path.substr(0, at);
}

}  // namespace

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  bool json = false;
  bool all = false;
  bool strict = false;
  std::string folder = ".";
  shell::check::TCheckOptions options;
  bool folderGiven = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--json") {
      json = true;
    } else if (arg == "--orphans") {
      options.Orphans = true;
    } else if (arg == "--all") {
      all = true;
    } else if (arg == "--strict") {
      strict = true;
    } else if (arg == "--ignore" && i + 1 < argc) {
      const std::string kind = argv[++i];
      // "list" prints the kinds and exits at once, whatever arguments follow.
      if (kind == "list") return KindList();
      if (shell::check::FindFindingKind(kind) == nullptr) {
        std::cerr << "autorun-check: no kind of finding is called " << kind
                  << " (autorun-check --ignore list)\n";
        return 2;
      }
      options.Ignored.insert(kind);
    } else if (arg == "--kit" && i + 1 < argc) {
      options.Kit = argv[++i];
    } else if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      return 0;
    } else if (arg.starts_with("-") || folderGiven || (json && all)) {
      std::cerr << kUsage;
      return 2;
    } else {
      folder = arg;
      folderGiven = true;
    }
  }
  try {
    options.CodePage = shell::UserAnsiCodePage();
    // --kit takes precedence; otherwise the kit around this program is used, which may be empty.
    if (options.Kit.empty()) options.Kit = OwnKit();
    shell::check::TCheckResult result;
    {
      TProgress progress;
      options.Progress = [&progress](size_t pages, size_t links) { progress.Update(pages, links); };
      result = shell::check::CheckFolder(folder, options);
    }
    if (json)
      shell::check::WriteJson(result, std::cout);
    else if (all)
      shell::check::WriteText(result, std::cout);
    else
      shell::check::WriteGroupedText(result, std::cout);
    // Example: 0 errors and 3 warnings give 0, or 1 with --strict.
    return result.Errors > 0 || (strict && result.Warnings > 0) ? 1 : 0;
  } catch (const shell::Exception& error) {
    std::cerr << "autorun-check: " << error.what() << "\n";
  } catch (const std::exception& error) {
    std::cerr << "autorun-check: " << error.what() << "\n";
  }
  return 2;
}
