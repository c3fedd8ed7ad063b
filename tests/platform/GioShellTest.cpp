// "open" and "explore" through GIO for real, in a private desktop made below a temporary folder:
// its own data, configuration and MIME database, with the recorder as the default application of a
// test type, of folders and of http URLs. The environment is set before anything touches GIO, which
// caches it at first use; the machine's own desktop settings are never read or written.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "platform/PlatformCases.h"
#include "platform/TempFolder.h"
#include "platform/posix/PosixPlatform.h"

// The process environment, given to posix_spawnp so the spawned tool sees the variables that
// TPrivateDesktop::SetUp has already set.
extern char** environ;

namespace shell {
namespace {

using testing::SplitArguments;
using testing::TTempFolder;
using testing::WaitForFile;

namespace fs = std::filesystem;

// The Exec line of a desktop entry: the program quoted as the desktop entry format requires.
std::string DesktopExec(const std::string& program, const char* fieldCode) {
  std::string quoted = "\"";
  for (char c : program) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += "\\\\";
    quoted += c;
  }
  // The field code goes after the closing quote, so it stays a separate argument.
  return quoted + "\" " + fieldCode;
}

// argv is taken by value so the char pointers into its strings stay valid through the spawn; the
// program is looked up in PATH.
bool RunTool(std::vector<std::string> argv) {
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (std::string& arg : argv) args.push_back(arg.data());
  args.push_back(nullptr);
  pid_t pid;
  if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return false;
  int status = 0;
  // waitpid is retried while a signal interrupts it; the tool counts as run only after a normal
  // exit with status 0.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Registered as a global environment, so SetUp runs once before any test and the variables stay
// set for the whole run.
class TPrivateDesktop : public ::testing::Environment {
 public:
  void SetUp() override {
    home_ = std::make_unique<TTempFolder>();
    const TTempFolder& home = *home_;
    // The desktop-naming variables are removed so no session-specific lookup inherited from the
    // machine applies to GIO's choice of defaults.
    for (const char* name : {"XDG_CURRENT_DESKTOP", "XDG_SESSION_DESKTOP", "DESKTOP_SESSION",
                             "GIO_LAUNCHED_DESKTOP_FILE", "GIO_LAUNCH_DESKTOP"})
      unsetenv(name);
    // Every XDG folder points into the temporary tree. The system-data and system-config folders
    // get nothing written, so no application installed on the machine is found.
    const std::pair<const char*, std::string> variables[] = {
        {"HOME", home.MakeFolder("home")},
        {"XDG_DATA_HOME", home.MakeFolder("data")},
        {"XDG_DATA_DIRS", home.MakeFolder("system-data")},
        {"XDG_CONFIG_HOME", home.MakeFolder("config")},
        {"XDG_CONFIG_DIRS", home.MakeFolder("system-config")},
        {"XDG_CACHE_HOME", home.MakeFolder("cache")},
        {"XDG_RUNTIME_DIR", home.MakeFolder("runtime")},
        // No session bus: nothing may reach the machine's own desktop session.
        {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (home / "runtime/no-bus")},
        {"GIO_USE_VFS", "local"},
        {"GSETTINGS_BACKEND", "memory"},
        {"SHELL_RECORDER_OUTPUT", home / "recorder.out"},
    };
    // The last argument of 1 overwrites any inherited value.
    for (const auto& [name, value] : variables) setenv(name, value.c_str(), 1);

    // Two types are defined: *.shelltest gets the recorder below, while *.shellorphan gets no
    // application, which the code-31 failure cases rely on.
    home.Write("data/mime/packages/shell-test.xml", R"(<?xml version="1.0" encoding="UTF-8"?>
<mime-info xmlns="http://www.freedesktop.org/standards/shared-mime-info">
  <mime-type type="application/x-shell-test-document">
    <comment>Shell test document</comment>
    <glob pattern="*.shelltest"/>
  </mime-type>
  <mime-type type="application/x-shell-test-orphan">
    <comment>Shell test type that no application opens</comment>
    <glob pattern="*.shellorphan"/>
  </mime-type>
</mime-info>
)");
    // update-mime-database compiles the package into the database that GIO reads; without it the
    // globs are unknown and SetUp stops.
    ASSERT_TRUE(RunTool({"update-mime-database", home / "data/mime"}));

    // %f hands the recorder a local path, used for the test type and for folders.
    home.Write("data/applications/shell-test-files.desktop",
               "[Desktop Entry]\nType=Application\nName=Shell test recorder\nNoDisplay=true\n"
               "Exec=" +
                   DesktopExec(SHELL_TEST_RECORDER, "%f") + "\n" +
                   "MimeType=application/x-shell-test-document;inode/directory;\n");
    // %u hands the URL on as given, used for http.
    home.Write("data/applications/shell-test-urls.desktop",
               "[Desktop Entry]\nType=Application\nName=Shell test browser\nNoDisplay=true\n"
               "Exec=" +
                   DesktopExec(SHELL_TEST_RECORDER, "%u") + "\n" +
                   "MimeType=x-scheme-handler/http;\n");
    // mimeapps.list in XDG_CONFIG_HOME makes each entry the default for its types.
    home.Write("config/mimeapps.list",
               "[Default Applications]\n"
               "application/x-shell-test-document=shell-test-files.desktop\n"
               "inode/directory=shell-test-files.desktop\n"
               "x-scheme-handler/http=shell-test-urls.desktop\n");
  }

  void TearDown() override { home_.reset(); }

  // Read back from the environment, so tests need no handle on the environment object; it is valid
  // only after SetUp.
  static std::string RecorderOutput() { return std::getenv("SHELL_RECORDER_OUTPUT"); }

 private:
  std::unique_ptr<TTempFolder> home_;
};

::testing::Environment* const privateDesktop =
    ::testing::AddGlobalTestEnvironment(new TPrivateDesktop);

class GioShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A previous test's output is removed so that Received waits for this test's launch.
    fs::remove(TPrivateDesktop::RecorderOutput());
    // The names have capitals while the tests pass lower-cased paths, so the platform must find
    // the spelling on disk.
    tree.Write("Docs/Report.SHELLTEST");
    tree.Write("Docs/Notes.ShellOrphan");
    tree.MakeFolder("Docs/My Folder.d");
    tree.Write("Папка/Отчёт.shelltest");
  }

  // The full path as the shell builds it from links: lower-cased through the platform's own text
  // conversion and returned as UTF-16.
  TString Lower(const std::string& relative) const {
    return platform.Text().LowerCase(Utf8ToUtf16(tree / relative));
  }

  // The arguments the recorder received once it has run.
  std::vector<std::string> Received() const {
    // When no output arrives in time, an empty vector is returned and the comparison fails.
    const auto recorded = WaitForFile(TPrivateDesktop::RecorderOutput());
    return recorded ? SplitArguments(*recorded) : std::vector<std::string>{};
  }

  TTempFolder tree;
  TPosixPlatform platform;
};

TEST_F(GioShellTest, OpensTheRealFileWithItsDefaultApplication) {
  for (const char* relative : {"Docs/Report.SHELLTEST", "Папка/Отчёт.shelltest"}) {
    SCOPED_TRACE(relative);
    fs::remove(TPrivateDesktop::RecorderOutput());
    // A result above 32 means success. The recorder must receive the path as spelled on disk, not
    // the lower-cased one given here.
    EXPECT_GT(platform.ShellExecuteVerb(7, u"open", Lower(relative)), 32);
    EXPECT_EQ(Received(), (std::vector<std::string>{SHELL_TEST_RECORDER, tree / relative}));
  }
  // GIO's launch leaves no child of the shell behind.
  EXPECT_TRUE(waitpid(-1, nullptr, WNOHANG) == -1 && errno == ECHILD);
}

TEST_F(GioShellTest, OpensAFileUrlThroughItsRealPath) {
  // The scheme is in capitals and the path is lowered; the file handler must still get the real
  // local path, not the URL.
  const TString url = u"FILE://" + Lower("Docs/Report.SHELLTEST");
  EXPECT_GT(platform.ShellExecuteVerb(7, u"open", url), 32);
  EXPECT_EQ(Received(),
            (std::vector<std::string>{SHELL_TEST_RECORDER, tree / "Docs/Report.SHELLTEST"}));
}

TEST_F(GioShellTest, ExploresTheRealFolderWithTheFolderHandler) {
  // As the shell builds folder paths: lower-cased, sometimes with a closing separator.
  for (const TString& path : {Lower("Docs/My Folder.d/"), Lower("Docs/My Folder.d")}) {
    SCOPED_TRACE(Utf16ToUtf8(path));
    fs::remove(TPrivateDesktop::RecorderOutput());
    // Both spellings must reach the folder handler as the same path, without the closing
    // separator.
    EXPECT_GT(platform.ShellExecuteVerb(7, u"explore", path), 32);
    EXPECT_EQ(Received(),
              (std::vector<std::string>{SHELL_TEST_RECORDER, tree / "Docs/My Folder.d"}));
  }
}

TEST_F(GioShellTest, OpensAWebAddressUnchanged) {
  // The encoded space, query and fragment must reach the http handler byte for byte, so the
  // expected argument is the URL itself in UTF-8.
  const TString url = u"http://example.com/Some%20Page.html?q=A&b=1#Top";
  EXPECT_GT(platform.ShellExecuteVerb(7, u"open", url), 32);
  EXPECT_EQ(Received(), (std::vector<std::string>{SHELL_TEST_RECORDER, Utf16ToUtf8(url)}));
}

TEST_F(GioShellTest, ReportsFailureCodes) {
  const struct {
    const char* name;
    const char16_t* operation;
    TString file;
    std::intptr_t code;
  } cases[] = {
      {"a type without application", u"open", Lower("Docs/Notes.ShellOrphan"), 31},
      {"a scheme without application", u"open", u"mailto:someone@example.com", 31},
      {"a missing file", u"open", Lower("Docs/Missing.shelltest"), 2},
      {"a file in a missing folder", u"open", Lower("Missing/Report.shelltest"), 2},
      {"an empty path", u"open", u"", 2},
      {"a missing folder", u"explore", Lower("Docs/Missing/"), 2},
      {"a file given to explore", u"explore", Lower("Docs/Report.SHELLTEST"), 31},
      {"an operation nobody registers", u"print", Lower("Docs/Report.SHELLTEST"), 31},
  };
  // The cases run back to back with no removal of recorder output, since none of them may start
  // the recorder.
  for (const auto& c : cases)
    EXPECT_EQ(platform.ShellExecuteVerb(7, c.operation, c.file), c.code) << c.name;
  // None of them started anything.
  EXPECT_FALSE(fs::exists(TPrivateDesktop::RecorderOutput()));
}

// The cases that the Win32 layer's tests run as well, on the same tree.
TEST_F(GioShellTest, OpensAndExploresTheSharedCases) {
  // A second tree, built only from the shared tables, so the cases run on the same names as the
  // Win32 layer's tests.
  TTempFolder shared;
  for (const char* file : testing::kTreeFiles) shared.Write(file);
  for (const char* folder : testing::kTreeFolders) shared.MakeFolder(folder);
  for (const testing::TShellCase& c : testing::kShellCases) {
    SCOPED_TRACE(c.name);
    fs::remove(TPrivateDesktop::RecorderOutput());
    const std::intptr_t code =
        platform.ShellExecuteVerb(7, c.operation, Utf8ToUtf16(shared / c.path));
    // Failures compare exact codes and move on; only successes wait for the recorder, so a failing
    // case never blocks on WaitForFile.
    if (c.code != testing::kSucceeds) {
      EXPECT_EQ(code, c.code);
      continue;
    }
    EXPECT_GT(code, 32);
    // SpelledOnDisk maps the lowered path back to the tree's capitalised spelling, which is what
    // the recorder receives.
    EXPECT_EQ(Received(),
              (std::vector<std::string>{SHELL_TEST_RECORDER,
                                        testing::SpelledOnDisk(shared, platform.Text(), c.path)}));
  }
}

}  // namespace
}  // namespace shell
