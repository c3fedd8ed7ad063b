// Loading shared libraries for real: the system's error code of each kind of failure, the symbols
// of a loaded library, and a library kept loaded past its unloading.
#include "platform/SharedLibrary.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

#include "platform/TempFolder.h"

namespace shell {
namespace {

using testing::TTempFolder;

// Each case describes one path to load and the code Load must give for it.
struct TLoadCase {
  const char* name;
  // The path is built from the test's own temporary folder, so files made for one case never reach
  // another.
  std::function<std::string(const TTempFolder& folder)> library;  // gives the path to load
  int code;
  // The empty default is found at position 0 of any text, so cases without words check nothing
  // about the text.
  const char* loaderWords = "";  // what the loader's own reason names
};

void PrintTo(const TLoadCase& c, std::ostream* out) {
  *out << c.name;
}

class SharedLibraryLoadTest : public ::testing::TestWithParam<TLoadCase> {};

TEST_P(SharedLibraryLoadTest, GivesTheSystemsCodeAndHoldsNothingAfterAFailure) {
  TTempFolder folder;
  TSharedLibrary library;
  // Load gives 0 on success and otherwise the system's errno for the kind of failure, for example
  // ENOENT for a missing file or EISDIR for a folder.
  EXPECT_EQ(library.Load(Utf8ToUtf16(GetParam().library(folder))), GetParam().code);
  EXPECT_EQ(library.Loaded(), GetParam().code == 0);
  EXPECT_EQ(library.Symbol("platform_test_answer") != nullptr, GetParam().code == 0);
  // A failure always leaves a non-empty text, and a success an empty one.
  EXPECT_EQ(library.LoadFailureText().empty(), GetParam().code == 0) << library.LoadFailureText();
  EXPECT_NE(library.LoadFailureText().find(GetParam().loaderWords), std::string::npos)
      << library.LoadFailureText();
}

TEST(SharedLibraryTest, ALoadThatSucceedsForgetsTheFailureBefore) {
  TSharedLibrary library;
  // This first load must fail, so that the second has a failure to forget.
  ASSERT_NE(library.Load(u"libshell-no-such-library.so"), 0);
  ASSERT_EQ(library.Load(Utf8ToUtf16(SHELL_TEST_LIBRARY)), 0);
  EXPECT_EQ(library.LoadFailureText(), "");
}

// The bare name is searched for on the loader's path rather than opened. In the last case the
// library itself exists but a library it needs does not, and that gives ELIBACC, not ENOENT.
INSTANTIATE_TEST_SUITE_P(
    Libraries, SharedLibraryLoadTest,
    ::testing::Values(
        TLoadCase{.name = "Loadable",
                  .library = [](const TTempFolder&) { return SHELL_TEST_LIBRARY; },
                  .code = 0},
        TLoadCase{.name = "Missing",
                  .library = [](const TTempFolder& f) { return f / "libmissing.so"; },
                  .code = ENOENT,
                  .loaderWords = "libmissing.so: cannot open shared object file"},
        TLoadCase{.name = "MissingOnTheSearchPath",
                  .library = [](const TTempFolder&) { return "libshell-no-such-library.so"; },
                  .code = ENOENT},
        TLoadCase{.name = "Folder",
                  .library = [](const TTempFolder& f) { return f.MakeFolder("lib"); },
                  .code = EISDIR},
        TLoadCase{.name = "NotALibrary",
                  .library = [](const TTempFolder& f) { return f.Write("libtext.so", "text\n"); },
                  .code = ENOEXEC,
                  .loaderWords = "libtext.so"},
        TLoadCase{.name = "ANeededLibraryIsMissing",
                  .library = [](const TTempFolder&) { return SHELL_TEST_LIBRARY_WITHOUT_NEEDED; },
                  .code = ELIBACC,
                  .loaderWords = "platform_test_needed_library"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SharedLibraryTest, ResolvesTheLibrarysOwnSymbolsOnly) {
  TSharedLibrary library;
  ASSERT_EQ(library.Load(Utf8ToUtf16(SHELL_TEST_LIBRARY)), 0);
  using TAnswer = int (*)();
  const auto answer = reinterpret_cast<TAnswer>(library.Symbol("platform_test_answer"));
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer(), 42);
  // An unknown symbol gives null without unloading the library.
  EXPECT_EQ(library.Symbol("platform_test_no_such_symbol"), nullptr);
  library.Unload();
  EXPECT_FALSE(library.Loaded());
  // After Unload, a symbol that was resolved before is no longer resolved.
  EXPECT_EQ(library.Symbol("platform_test_answer"), nullptr);
}

// Whether the library at path is mapped into the process (a load that only looks).
bool Mapped(const char* path) {
  // RTLD_NOLOAD gives a handle only to an already loaded library and never loads one. That handle
  // counts as a reference, so it is closed at once to keep this check from holding the library.
  void* handle = dlopen(path, RTLD_NOW | RTLD_NOLOAD);
  if (handle) dlclose(handle);
  return handle != nullptr;
}

struct TKeepCase {
  const char* name;
  const char* library;  // a library of its own per case: kept is kept for the whole process
  bool keep;
};

void PrintTo(const TKeepCase& c, std::ostream* out) {
  *out << c.name;
}

class SharedLibraryKeepTest : public ::testing::TestWithParam<TKeepCase> {};

TEST_P(SharedLibraryKeepTest, AKeptLibraryStaysMappedAfterItsUnloading) {
  TSharedLibrary library;
  ASSERT_EQ(library.Load(Utf8ToUtf16(GetParam().library)), 0);
  // KeepLibraryLoaded is given an address inside the library, not the TSharedLibrary object.
  if (GetParam().keep) KeepLibraryLoaded(library.Symbol("platform_test_answer"));
  library.Unload();
  // Without keeping, Unload must let the loader drop the library entirely.
  EXPECT_EQ(Mapped(GetParam().library), GetParam().keep);
}

INSTANTIATE_TEST_SUITE_P(
    Libraries, SharedLibraryKeepTest,
    ::testing::Values(TKeepCase{.name = "Unloaded", .library = SHELL_TEST_LIBRARY, .keep = false},
                      TKeepCase{.name = "Kept", .library = SHELL_TEST_KEPT_LIBRARY, .keep = true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace shell
