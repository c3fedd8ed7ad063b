// The case-insensitive resolution of a path that walks in and out of a folder holding two names
// that differ only in case ("a" and "A"), for a growing number of "a/../" steps, with the target
// present and missing. The time per path grows with the number of steps, not with 2 to its power.
//   case_insensitive_path_bench [Google Benchmark options]
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/posix/CaseInsensitivePath.h"
#include "platform/posix/IconvText.h"

namespace {

const std::string& Tree() {
  static const std::string root = [] {
    std::string pattern = std::filesystem::temp_directory_path().string() + "/path-bench-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    std::filesystem::create_directories(pattern + "/Pair/a");
    std::filesystem::create_directories(pattern + "/Pair/A");
    std::ofstream(pattern + "/Pair/Target.txt") << "x";
    std::atexit([] { std::filesystem::remove_all(Tree()); });
    return pattern;
  }();
  return root;
}

void Resolve(benchmark::State& state, const char* target) {
  const shell::TIconvText text(1252);
  std::string path = Tree() + "/pair/";
  for (int i = 0; i < state.range(0); ++i) path += "a/../";
  path += target;
  for (auto _ : state) benchmark::DoNotOptimize(shell::ResolveCaseInsensitive(path, text));
  state.SetComplexityN(state.range(0));
}

void BM_TwinStepsTargetPresent(benchmark::State& state) {
  Resolve(state, "target.txt");
}
void BM_TwinStepsTargetMissing(benchmark::State& state) {
  Resolve(state, "missing.txt");
}
BENCHMARK(BM_TwinStepsTargetPresent)->RangeMultiplier(4)->Range(1, 1024)->Complexity();
BENCHMARK(BM_TwinStepsTargetMissing)->RangeMultiplier(4)->Range(1, 1024)->Complexity();

}  // namespace

BENCHMARK_MAIN();
