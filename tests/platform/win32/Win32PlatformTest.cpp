// The Win32 layer on real files in a temporary folder: the executable's folder, files and folders,
// starting programs, code pages and case, the floating-point unit.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "platform/FloatingPoint.h"
#include "platform/PlatformCases.h"
#include "platform/win32/Win32TestSupport.h"

namespace shell {
namespace {

using namespace testing;
namespace fs = std::filesystem;

// Copies the recorder to a place of the tree; gives its full path.
std::string PlaceRecorder(const TTempFolder& tree, const std::string& relative) {
  const std::string target = tree / relative;
  fs::create_directories(NativePath(target).parent_path());
  fs::copy_file(NativePath(Beside("shell_test_recorder.exe")), NativePath(target));
  return target;
}

TEST(Win32PlatformTest, AppDirIsTheExecutablesFolderWithABackslash) {
  const TWin32Platform platform;
  const TString appDir = platform.AppDir();
  ASSERT_FALSE(appDir.empty());
  EXPECT_EQ(appDir.back(), u'\\');
  EXPECT_TRUE(platform.FileExists(appDir + u"shell_test_recorder.exe"));
  EXPECT_EQ(appDir + u"win32_platform_test.exe", ExecutablePath());
  EXPECT_EQ(platform.PathStyle(), TPathStyle::Windows);
}

TEST(Win32PlatformTest, FindsFilesAndFoldersOfTheSharedTable) {
  TTempFolder tree;
  for (const char* file : kTreeFiles) tree.Write(file);
  for (const char* folder : kTreeFolders) tree.MakeFolder(folder);
  const TWin32Platform platform;
  for (const TEntryCase& c : kEntryCases) {
    const TString path = U16(tree / c.path);
    SCOPED_TRACE(c.path);
    EXPECT_EQ(platform.FileExists(path), c.entry == TEntry::File);
    EXPECT_EQ(platform.DirectoryExists(path), c.entry == TEntry::Folder);
    EXPECT_EQ(platform.RealPath(path), path);
  }
  // A NUL would cut the path short at the system: what comes before it is not found instead.
  const TString withNul = U16(tree / "content/index.html") + TString(1, u'\0') + u"x";
  EXPECT_FALSE(platform.FileExists(withNul));
  EXPECT_FALSE(platform.DirectoryExists(U16(tree / "content") + TString(1, u'\0')));
}

TEST(Win32PlatformTest, TakesRelativePathsAgainstTheCurrentFolder) {
  TTempFolder tree;
  tree.Write("Docs/Readme.TXT");
  const fs::path previous = fs::current_path();
  fs::current_path(NativePath(tree.Path()));
  const TWin32Platform platform;
  const bool file = platform.FileExists(u"docs\\readme.txt");
  const bool folder = platform.DirectoryExists(u"docs");
  const bool missing = platform.FileExists(u"readme.txt");
  fs::current_path(previous);
  EXPECT_TRUE(file);
  EXPECT_TRUE(folder);
  EXPECT_FALSE(missing);
}

// A module's path however long it is: far beyond MAX_PATH, with Cyrillic names. (Windows starts
// no program from such a path, but loads a library from it.)
TEST(Win32PlatformTest, ModuleFileNameOfADeepFolder) {
  TTempFolder tree;
  std::string deep = "Глубокая папка";
  while (U16(deep).size() < 600) deep += "/Папка номер " + std::to_string(deep.size());
  const std::string library = tree / (deep + "/Library.dll");
  fs::create_directories(NativePath(library).parent_path());
  fs::copy_file(NativePath(Beside("libs/platform_test_library.dll")), NativePath(library));
  ASSERT_GT(U16(library).size(), static_cast<size_t>(2 * MAX_PATH));
  const HMODULE module = LoadLibraryW(Wide(U16(library)));
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(U8(ModuleFileName(module)), library);
  FreeLibrary(module);
}

class Win32ProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The launcher's place has spaces and Cyrillic letters, and so has the target's.
    launcher = PlaceRecorder(tree, "Auto Play/Программы/Tesk Launcher.exe");
    output = tree / "Auto Play/Программы/recorder.out";
    // Each recorder writes beside itself.
    SetEnvironmentVariableW(L"SHELL_RECORDER_OUTPUT", nullptr);
  }

  TTempFolder tree;
  TWin32Platform platform;
  std::string launcher, output;
};

TEST_F(Win32ProcessTest, QuotesEachArgumentOnTheCommandLine) {
  const TString target = U16(tree / "Мои программы/setup one.exe");
  ASSERT_TRUE(platform.StartProcess({U16(launcher), target}, true));

  const auto recorded = WaitForFile(output);
  ASSERT_TRUE(recorded.has_value());
  EXPECT_EQ(SplitArguments(*recorded), (std::vector<std::string>{launcher, U8(target)}));
  // The format "\"%s\" \"%s\"" exactly.
  EXPECT_EQ(ReadFile(output + ".cmdline"), "\"" + launcher + "\" \"" + U8(target) + "\"");
  // The shell's own folder, not the launcher's.
  EXPECT_EQ(ReadFile(output + ".cwd"), Utf8Path(fs::current_path()));
}

TEST_F(Win32ProcessTest, GivesFalseWhenNothingWasCreated) {
  const std::string text = tree.Write("Garbage.exe", "not a program\n");
  tree.MakeFolder("Folder.exe");
  const struct {
    const char* name;
    std::vector<TString> argv;
  } cases[] = {
      {"a file that is no program", {U16(text)}},
      {"a folder", {U16(tree / "folder.exe")}},
      {"a missing file", {U16(tree / "missing.exe"), u"x"}},
      {"a path with a NUL", {U16(launcher) + TString(1, u'\0')}},
      {"an empty path", {u""}},
      {"no program at all", {}},
  };
  for (const auto& c : cases) EXPECT_FALSE(platform.StartProcess(c.argv, true)) << c.name;
  Sleep(200);
  EXPECT_FALSE(fs::exists(NativePath(output)));
}

// The sample launcher starts its argument in the program's own folder.
TEST_F(Win32ProcessTest, TheLauncherStartsTheProgramInItsFolder) {
  const std::string shipped = tree / "AutoPlay/Programs/TeskLauncher.exe";
  fs::create_directories(NativePath(shipped).parent_path());
  fs::copy_file(NativePath(Beside("TeskLauncher.exe")), NativePath(shipped));
  const std::string program = PlaceRecorder(tree, "Папка с программой/Программа.exe");
  ASSERT_TRUE(platform.StartProcess({U16(shipped), U16(program)}, true));

  const std::string recorded = tree / "Папка с программой/recorder.out";
  ASSERT_TRUE(WaitForFile(recorded).has_value());
  EXPECT_EQ(SplitArguments(*ReadFile(recorded)), std::vector<std::string>{program});
  EXPECT_EQ(ReadFile(recorded + ".cwd"), tree / "Папка с программой");
}

// The cases of the shared table in the code page they name; the system's own (CP_ACP, from LANG
// under Wine) when it is that code page.
TEST(Win32TextTest, ConvertsTheSharedCasesThroughTheCodePage) {
  const TWin32Platform platform;
  int systemCases = 0;
  for (const TAnsiCase& c : kAnsiCases) {
    SCOPED_TRACE(::testing::Message() << "cp" << c.codePage << " " << U8(TString(c.text)));
    const TWin32Text text(static_cast<unsigned>(c.codePage));
    EXPECT_EQ(text.ToAnsi(c.text), c.bytes);
    if (c.bytes.find('?') == std::string_view::npos) {
      EXPECT_EQ(text.FromAnsi(c.bytes), c.text);
    }
    if (GetACP() == static_cast<UINT>(c.codePage)) {
      EXPECT_EQ(platform.Text().ToAnsi(c.text), c.bytes);
      ++systemCases;
    }
  }
  const char* expected = std::getenv("SHELL_TEST_ANSI_CODE_PAGE");
  if (expected != nullptr) {
    EXPECT_EQ(GetACP(), static_cast<UINT>(std::atoi(expected)));
    EXPECT_GT(systemCases, 0);
  }
}

// Windows's own best fit (its published tables): a character the code page lacks becomes a close
// one, where the POSIX layer writes "?".
TEST(Win32TextTest, ACharacterTheCodePageLacksTakesWindowsBestFit) {
  const TAnsiCase cases[] = {
      {1252, u"\u0100\u0101", "Aa"},  // A and a with macron
      {1252, u"\u221E", "8"},         // infinity
      {1252, u"\uFF21", "A"},         // fullwidth A
      {1251, u"\u00E9\u00C0", "eA"},  // e acute, A grave
      {1251, u"\u0130", "I"},         // capital I with dot above
      {1252, u"x\U0001F600y", "x??y"},
  };
  for (const TAnsiCase& c : cases) {
    EXPECT_EQ(TWin32Text(static_cast<unsigned>(c.codePage)).ToAnsi(c.text), c.bytes)
        << "cp" << c.codePage << " " << U8(TString(c.text));
  }
}

TEST(Win32TextTest, LowerCasesEachCodeUnitOneToOne) {
  const TWin32Text text;
  for (const auto& [upper, lower] : kLowerCaseCases)
    EXPECT_EQ(text.LowerCase(upper), lower) << U8(TString(upper));
  EXPECT_EQ(text.LowerCase(TString(u"A\0B", 3)), TString(u"a\0b", 3));
  // Windows lowers the dotted capital I to "i" in one unit; Wine leaves it as it is.
  const TString dotted = text.LowerCase(u"İ");
  if (RunningUnderWine() && dotted == u"İ")
    GTEST_SKIP() << "Wine keeps U+0130 where Windows lowers it to U+0069";
  EXPECT_EQ(dotted, u"i");
}

TEST(Win32FloatingPointTest, TheShellsControlWordMasksEveryException) {
  const unsigned saved = FpuControlWord();
  SetFpuControlWord(0x133F);
  // Bit 6 is reserved and may read back as 1; the fields that mean something must hold.
  EXPECT_EQ(FpuControlWord() & 0x1F3Fu, 0x133Fu);
  volatile long double zero = 0.0L;
  volatile long double one = 1.0L;
  EXPECT_TRUE(std::isinf(static_cast<double>(one / zero)));
  EXPECT_TRUE(std::isnan(static_cast<double>(zero / zero)));
  SetFpuControlWord(0x1332);
  MaskFloatingPointExceptions();
  EXPECT_EQ(FpuControlWord() & 0x1F3Fu, 0x133Fu);
  SetFpuControlWord(saved);
}

}  // namespace
}  // namespace shell
