// Copies a large file through the shell's copy and through cp, alternately and under the same
// conditions, and prints both times and their ratio. Not a test: run it by hand.
//   copy_bench [folder] [size in MiB] [rounds]    (defaults: /tmp, 1024, 5)
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/posix/PosixFileCopy.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using shell::TString;

// Answers nothing: no question is expected, progress never stops; counts the reports.
class TSilentCopyUi : public shell::ICopyUserInterface {
 public:
  int questions = 0, errors = 0, progress = 0;
  bool Confirm(const TString&, const TString&) override { return ++questions, false; }
  void ShowError(const TString& text, const TString&) override {
    ++errors;
    std::fprintf(stderr, "error: %s\n", shell::Utf16ToUtf8(text).c_str());
  }
  void CopyBegun(const TString&, const TString&, std::uint64_t) override {}
  bool CopyProgress(std::uint64_t, std::uint64_t) override { return ++progress, true; }
  void CopyEnded() override {}
};

double Seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

void MakeSource(const fs::path& path, std::uint64_t bytes) {
  std::mt19937_64 random(42);
  std::vector<std::uint64_t> block(1 << 17);  // 1 MiB
  std::ofstream out(path, std::ios::binary);
  for (std::uint64_t written = 0; written < bytes; written += sizeof(block[0]) * block.size()) {
    for (auto& word : block) word = random();
    out.write(reinterpret_cast<const char*>(block.data()),
              static_cast<std::streamsize>(sizeof(block[0]) * block.size()));
  }
}

// Flushes the previous round's writes so that each copy starts from the same state.
void Settle() {
  ::sync();
}

double RunCp(const fs::path& source, const fs::path& target) {
  const std::string from = source.string(), to = target.string();
  char* argv[] = {const_cast<char*>("cp"), const_cast<char*>(from.c_str()),
                  const_cast<char*>(to.c_str()), nullptr};
  const auto start = std::chrono::steady_clock::now();
  pid_t pid;
  if (::posix_spawnp(&pid, "cp", nullptr, nullptr, argv, environ) != 0) std::exit(2);
  int status = 0;
  ::waitpid(pid, &status, 0);
  const auto elapsed = std::chrono::steady_clock::now() - start;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::exit(2);
  return Seconds(elapsed);
}

double RunShellCopy(const fs::path& source, const fs::path& target, TSilentCopyUi& ui) {
  const std::u16string from = shell::Utf8ToUtf16(source.string()) + u'\0' + u'\0';
  const std::u16string to = shell::Utf8ToUtf16(target.string()) + u'\0' + u'\0';
  shell::TFileOperationRequest request;
  request.From = from.c_str();
  request.To = to.c_str();
  const auto start = std::chrono::steady_clock::now();
  const int result = shell::PosixFileOperation(request, ui);
  const auto elapsed = std::chrono::steady_clock::now() - start;
  if (result != 0) std::exit(3);
  return Seconds(elapsed);
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path folder = argc > 1 ? argv[1] : "/tmp";
  const std::uint64_t mib = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1024;
  const int rounds = argc > 3 ? std::atoi(argv[3]) : 5;
  char pattern[4096];
  std::snprintf(pattern, sizeof pattern, "%s/copy-bench-XXXXXX", folder.c_str());
  if (::mkdtemp(pattern) == nullptr) return 1;
  const fs::path dir = pattern;
  const fs::path source = dir / "source.bin";
  MakeSource(source, mib << 20);

  TSilentCopyUi ui;
  // One uncounted round of each, so that the source's first write-back is out of the way.
  Settle();
  RunCp(source, dir / "cp.bin");
  RunShellCopy(source, dir / "shell.bin", ui);
  fs::remove(dir / "cp.bin");
  fs::remove(dir / "shell.bin");
  ui.progress = 0;

  std::vector<double> cp, shellCopy;
  for (int round = 0; round < rounds; ++round) {
    // Alternate which goes first, so neither always meets a fresher page cache.
    for (int turn = 0; turn < 2; ++turn) {
      Settle();
      if ((round + turn) % 2 == 0)
        cp.push_back(RunCp(source, dir / "cp.bin"));
      else
        shellCopy.push_back(RunShellCopy(source, dir / "shell.bin", ui));
    }
    if (fs::file_size(dir / "shell.bin") != fs::file_size(source)) return 4;
    fs::remove(dir / "cp.bin");
    fs::remove(dir / "shell.bin");
  }
  fs::remove_all(dir);

  const double mibs = static_cast<double>(mib);
  const double cpTime = Median(cp), shellTime = Median(shellCopy);
  // The best runs too: on a virtual machine's disk a 1 GiB copy now and then stalls for about a
  // second, whichever program makes it (seen with cp and with the shell's copy alike, though each
  // starts after sync()). The best run of each is one that met no stall.
  const double cpBest = *std::min_element(cp.begin(), cp.end());
  const double shellBest = *std::min_element(shellCopy.begin(), shellCopy.end());
  std::printf("file: %llu MiB, rounds: %d, folder: %s\n", static_cast<unsigned long long>(mib),
              rounds, folder.c_str());
  std::printf("%-12s %10s %10s %10s %10s\n", "", "median s", "MiB/s", "best s", "MiB/s");
  std::printf("%-12s %10.3f %10.0f %10.3f %10.0f\n", "cp", cpTime, mibs / cpTime, cpBest,
              mibs / cpBest);
  std::printf("%-12s %10.3f %10.0f %10.3f %10.0f\n", "shell copy", shellTime, mibs / shellTime,
              shellBest, mibs / shellBest);
  std::printf("shell copy speed / cp speed: %.2f by the medians, %.2f by the best runs\n",
              cpTime / shellTime, cpBest / shellBest);
  std::printf("each run, s:");
  for (int round = 0; round < rounds; ++round)
    std::printf("  cp %.3f shell %.3f", cp[round], shellCopy[round]);
  std::printf("\n");
  std::printf("progress reports per copy: %d, questions: %d, errors: %d\n", ui.progress / rounds,
              ui.questions, ui.errors);
  return 0;
}
