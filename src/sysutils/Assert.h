// Checks of preconditions that the code relies on and cannot recover from: the thread that a call
// must come on, one object of a kind per process, the order of the shut-down. They are compiled in
// where SHELL_ASSERTS is defined (the project's test, sanitizer and fuzz builds; CMake's
// SHELL_ASSERTS option, which also turns on Qt's Q_ASSERT in release builds) and compiled away in
// a user's build. A failed check names itself on the standard error and aborts.
#pragma once

#ifdef SHELL_ASSERTS
#define SHELL_ASSERT(condition, what) \
  ((condition) ? static_cast<void>(0) : ::shell::AssertionFailed(what, __FILE__, __LINE__))
#else
// Not evaluated, but still compiled, so that what it names stays in use.
#define SHELL_ASSERT(condition, what) static_cast<void>(sizeof((condition) ? 1 : 0))
#endif

namespace shell {

[[noreturn]] void AssertionFailed(const char* what, const char* file, int line);

// True on the thread that initialised the program's static objects: the main thread, which is
// the GUI thread.
bool OnMainThread();

}  // namespace shell
