// The Windows shell's "open", "explore" and copy for real. The file types of the shared table are
// registered (HKEY_CLASSES_ROOT; under Wine that is the test's own prefix, whose shell reads no
// per-user classes), with the recorder as their application, for the length of the test program,
// and removed at its end.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "platform/PlatformCases.h"
#include "platform/win32/Win32TestSupport.h"
#include "save/ShellCopy.h"

namespace shell {
namespace {

using namespace testing;
namespace fs = std::filesystem;

void SetDefaultValue(const std::wstring& key, const std::wstring& value) {
  HKEY handle = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                            &handle, nullptr),
            ERROR_SUCCESS);
  RegSetValueExW(handle, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                 static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(handle);
}

class TRegisteredTypes : public ::testing::Environment {
 public:
  void SetUp() override {
    const TString recorder = U16(Beside("shell_test_recorder.exe"));
    const std::wstring command = L"\"" + std::wstring(Wide(recorder)) + L"\" \"%1\"";
    SetDefaultValue(L".shelltest", L"ShellTest.Document");
    SetDefaultValue(L"ShellTest.Document\\shell\\open\\command", command);
    // Explore of a folder with the recorder in place of the file manager.
    SetDefaultValue(L"Folder\\shell\\explore\\command", command);
    SetEnvironmentVariableW(L"SHELL_RECORDER_OUTPUT", Wide(U16(RecorderOutput())));
  }
  void TearDown() override {
    for (const wchar_t* key : {L".shelltest", L"ShellTest.Document", L"Folder\\shell\\explore"})
      RegDeleteTreeW(HKEY_CLASSES_ROOT, key);
    fs::remove(NativePath(RecorderOutput()));
  }
  static std::string RecorderOutput() {
    return Utf8Path(fs::temp_directory_path()) + "shell-shell-" +
           std::to_string(GetCurrentProcessId()) + ".out";
  }
};

::testing::Environment* const registeredTypes =
    ::testing::AddGlobalTestEnvironment(new TRegisteredTypes);

class Win32ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* file : kTreeFiles) tree.Write(file);
    for (const char* folder : kTreeFolders) tree.MakeFolder(folder);
    fs::remove(NativePath(TRegisteredTypes::RecorderOutput()));
  }

  TTempFolder tree;
  TWin32Platform platform;
};

TEST_F(Win32ShellTest, OpensAndExploresTheSharedCases) {
  for (const TShellCase& c : kShellCases) {
    SCOPED_TRACE(c.name);
    fs::remove(NativePath(TRegisteredTypes::RecorderOutput()));
    const std::intptr_t code = platform.ShellExecuteVerb(0, c.operation, U16(tree / c.path));
    if (c.code != kSucceeds) {
      EXPECT_EQ(code, c.code);
      continue;
    }
    EXPECT_GT(code, 32);
    // Windows found the entry whatever its case, and its application got the path as given.
    const auto recorded = WaitForFile(TRegisteredTypes::RecorderOutput());
    ASSERT_TRUE(recorded.has_value());
    const std::vector<std::string> args = SplitArguments(*recorded);
    ASSERT_EQ(args.size(), 2u);
    EXPECT_EQ(U8(TWin32Text().LowerCase(U16(args[1]))),
              U8(TWin32Text().LowerCase(U16(tree / c.path))));
  }
}

TEST_F(Win32ShellTest, TheOpenOperationsCodesAreWindowsOwn) {
  const struct {
    const char* name;
    TString file;
    std::intptr_t code;
  } cases[] = {
      {"a path with a NUL", U16(tree / "docs/report.shelltest") + TString(1, u'\0'), 2},
  };
  for (const auto& c : cases)
    EXPECT_EQ(platform.ShellExecuteVerb(0, u"open", c.file), c.code) << c.name;
  Sleep(200);
  EXPECT_FALSE(fs::exists(NativePath(TRegisteredTypes::RecorderOutput())));
}

// A dialog box of this process: EnumWindows's callback, which stops at the first one.
BOOL CALLBACK FindOwnDialog(HWND window, LPARAM found) {
  DWORD process = 0;
  wchar_t className[16] = {};
  GetWindowThreadProcessId(window, &process);
  GetClassNameW(window, className, 16);
  if (process != GetCurrentProcessId() || std::wstring(className) != L"#32770") return TRUE;
  *reinterpret_cast<HWND*>(found) = window;
  return FALSE;
}

// Answers the first dialog box of this process that comes up within ten seconds, with the
// button answer; gives the box's caption, or nothing when none came.
class TDialogAnswerer {
 public:
  explicit TDialogAnswerer(int answer)
      : thread_([this, answer] {
          for (int i = 0; i < 200 && !stop_; ++i) {
            HWND box = nullptr;
            EnumWindows(FindOwnDialog, reinterpret_cast<LPARAM>(&box));
            if (box != nullptr) {
              wchar_t caption[256] = {};
              GetWindowTextW(box, caption, 256);
              caption_ = U8(TString(reinterpret_cast<const char16_t*>(caption)));
              PostMessageW(box, WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED), 0);
              return;
            }
            Sleep(50);
          }
        }) {}
  ~TDialogAnswerer() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  std::string Caption() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    return caption_;
  }

 private:
  std::atomic<bool> stop_ = false;
  std::string caption_;
  std::thread thread_;
};

TEST_F(Win32ShellTest, CopiesWithTheShellsOwnFileOperation) {
  const std::string source = tree.Write("Docs/Годовой отчёт.PDF", "the report");
  const std::string target = tree / "Сохранено/annual report.pdf";
  tree.MakeFolder("Сохранено");
  EXPECT_EQ(
      ShellCopyFiles(platform, 0, {TWin32Text().LowerCase(U16(source))}, U16(target), false, false),
      0);
  EXPECT_EQ(ReadFile(target), "the report");
}

TEST_F(Win32ShellTest, AsksBeforeReplacingAnExistingFile) {
  const std::string source = tree.Write("Docs/new.txt", "new");
  const std::string target = tree.Write("Saved/old.txt", "old");
  for (const int answer : {IDNO, IDYES}) {
    SCOPED_TRACE(answer == IDYES ? "yes" : "no");
    TDialogAnswerer answerer(answer);
    ShellCopyFiles(platform, 0, {U16(source)}, U16(target), false, false);
    EXPECT_FALSE(answerer.Caption().empty()) << "no question was asked";
    EXPECT_EQ(ReadFile(target), answer == IDYES ? "new" : "old");
  }
  EXPECT_EQ(ReadFile(source), "new");
}

}  // namespace
}  // namespace shell
