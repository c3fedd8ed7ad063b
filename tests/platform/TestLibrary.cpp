// A shared library for the loading tests; with SHELL_TEST_NEEDS_OTHER it needs another library,
// which the tests leave where the loader does not look.
#ifdef SHELL_TEST_NEEDS_OTHER
extern "C" int platform_test_needed_answer();
extern "C" int platform_test_answer() {
  return platform_test_needed_answer();
}
#else
extern "C" int platform_test_answer() {
  return 42;
}
extern "C" int platform_test_needed_answer() {
  return 42;
}
#endif
