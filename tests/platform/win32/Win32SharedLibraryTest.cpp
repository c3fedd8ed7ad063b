// Loading libraries for real on Windows: GetLastError's code for each kind of failure, the symbols
// of a loaded library, a library kept loaded past its unloading, and the text of the codes.
#include <gtest/gtest.h>

#include <functional>

#include "platform/SharedLibrary.h"
#include "platform/win32/Win32TestSupport.h"

namespace shell {
namespace {

using namespace testing;

struct TLoadCase {
  const char* name;
  std::function<std::string(const TTempFolder& folder)> library;  // gives the path to load
  int code;
};

TEST(Win32SharedLibraryTest, GivesGetLastErrorsCodeAndHoldsNothingAfterAFailure) {
  const TLoadCase cases[] = {
      {"loadable", [](const TTempFolder&) { return Beside("libs/platform_test_library.dll"); }, 0},
      {"missing", [](const TTempFolder& f) { return f / "libcef.dll"; }, ERROR_MOD_NOT_FOUND},
      {"missing on the search path", [](const TTempFolder&) { return "shell-no-such.dll"; },
       ERROR_MOD_NOT_FOUND},
      {"not a library", [](const TTempFolder& f) { return f.Write("libcef.dll", "text\n"); },
       ERROR_BAD_EXE_FORMAT},
      {"a needed library is missing",
       [](const TTempFolder&) { return Beside("libs/platform_test_needing_library.dll"); },
       ERROR_MOD_NOT_FOUND},
  };
  for (const TLoadCase& c : cases) {
    SCOPED_TRACE(c.name);
    TTempFolder folder;
    TSharedLibrary library;
    EXPECT_EQ(library.Load(U16(c.library(folder))), c.code);
    EXPECT_EQ(library.Loaded(), c.code == 0);
    EXPECT_EQ(library.Symbol("platform_test_answer") != nullptr, c.code == 0);
  }
}

TEST(Win32SharedLibraryTest, ResolvesTheLibrarysSymbolsAndKeepsAKeptOne) {
  const std::string path = Beside("libs/platform_test_library.dll");
  TSharedLibrary library;
  ASSERT_EQ(library.Load(U16(path)), 0);
  using TAnswer = int (*)();
  const auto answer = reinterpret_cast<TAnswer>(library.Symbol("platform_test_answer"));
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer(), 42);
  EXPECT_EQ(library.Symbol("platform_test_no_such_symbol"), nullptr);
  library.Unload();
  EXPECT_EQ(GetModuleHandleW(Wide(U16(path))), nullptr);

  const std::string kept = Beside("libs/platform_test_kept_library.dll");
  ASSERT_EQ(library.Load(U16(kept)), 0);
  KeepLibraryLoaded(library.Symbol("platform_test_answer"));
  library.Unload();
  EXPECT_NE(GetModuleHandleW(Wide(U16(kept))), nullptr);
}

// The engine's load failure as the user reads it: Windows's text of the code, in the user's
// language (LANG under Wine), without the line break that FormatMessageW ends it with.
TEST(Win32SharedLibraryTest, TheCodesTextIsWindowsOwn) {
  const TString moduleNotFound = SysErrorMessage(ERROR_MOD_NOT_FOUND);
  ASSERT_FALSE(moduleNotFound.empty());
  EXPECT_NE(moduleNotFound.back(), u'\n');
  EXPECT_NE(SysErrorMessage(ERROR_FILE_NOT_FOUND), moduleNotFound);
  EXPECT_EQ(SysErrorMessage(0x2FFFFFFF), u"Unknown error 805306367");

  const bool russian = PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_RUSSIAN;
  const char* expected = std::getenv("SHELL_TEST_ANSI_CODE_PAGE");
  if (expected != nullptr && std::string(expected) == "1251") {
    EXPECT_TRUE(russian);
  }
  // Windows words it "Не найден указанный модуль." and "The specified module could not be
  // found."; Wine has texts of its own.
  const char* windows =
      russian ? "Не найден указанный модуль." : "The specified module could not be found.";
  const char* wine = russian ? "Модуль не найден." : "Module not found.";
  if (RunningUnderWine() && U8(moduleNotFound) == wine) GTEST_SKIP() << "Wine's text: " << wine;
  EXPECT_EQ(U8(moduleNotFound), windows);
}

}  // namespace
}  // namespace shell
