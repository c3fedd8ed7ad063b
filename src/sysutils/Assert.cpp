#include "sysutils/Assert.h"

#include <cstdio>
#include <cstdlib>
#include <thread>

namespace shell {

namespace {

// Set while the program's static objects are initialised, before main runs any thread.
const std::thread::id mainThread = std::this_thread::get_id();

}  // namespace

void AssertionFailed(const char* what, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: precondition failed: %s\n", file, line, what);
  std::abort();
}

bool OnMainThread() {
  return std::this_thread::get_id() == mainThread;
}

}  // namespace shell
