// Starting programs for real: the recorder stands in for the launcher.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "platform/TempFolder.h"
#include "platform/posix/PosixPlatform.h"

namespace shell {
namespace {

using testing::ReadFile;
using testing::SplitArguments;
using testing::TTempFolder;
using testing::WaitForFile;

namespace fs = std::filesystem;

// True when this process has no child left, neither running nor a zombie.
bool NoChildLeft() {
  // With -1 and WNOHANG, waitpid gives 0 while a child still runs and a pid when it reaps a
  // zombie. It gives -1 with ECHILD only when no child exists at all. A zombie found here is
  // reaped by this very call, so a second call would pass where the first failed.
  return waitpid(-1, nullptr, WNOHANG) == -1 && errno == ECHILD;
}

// Each test gets a fresh temporary tree holding a copy of the recorder under a name with spaces
// and capitals. The tests expect the started program to see its own on-disk spelling as argv[0].
class PosixProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The launcher's place has spaces and capitals; the shell hands its path over lower-cased.
    launcherFolder = tree.MakeFolder("Auto Play/Programs");
    launcher = launcherFolder + "/Tesk Launcher.EXE";
    fs::copy_file(SHELL_TEST_RECORDER, launcher);
    // The permissions are set to exactly owner_all, so the copy can be executed whatever mode
    // copy_file gave it.
    fs::permissions(launcher, fs::perms::owner_all);
    // Outside any environment override, this is the path where the recorder writes, beside itself.
    output = launcherFolder + "/recorder.out";
  }

  TString LowerCasedLauncher() const {
    // Only the part below the tree is lower-cased; the tree's own path is kept as it is, since its
    // case is not set here.
    return Utf8ToUtf16(tree.Path()) + u"/auto play/programs/tesk launcher.exe";
  }

  TTempFolder tree;
  TPosixPlatform platform;
  std::string launcherFolder, launcher, output;
};

TEST_F(PosixProcessTest, StartsTheRealLauncherWithTheArgumentsAsTheyAre) {
  const TString target = Utf8ToUtf16(tree.Path()) + u"/My Programs/setup one.exe";
  // These arguments hold an empty one, quotes, a dollar sign, a star, Cyrillic letters and a
  // backslash. All must arrive byte for byte, so nothing between the call and the program may
  // expand or split them.
  const std::vector<TString> argv = {LowerCasedLauncher(), target, u"", u"a \"b\" 'c' $HOME *",
                                     u"Папка\\файл"};
  ASSERT_TRUE(platform.StartProcess(argv, true));

  const auto recorded = WaitForFile(output);
  ASSERT_TRUE(recorded.has_value());
  // argv[0] comes back with the file's real case rather than the lower-cased path given, while the
  // target is passed on unchanged.
  const std::vector<std::string> expected = {launcher, Utf16ToUtf8(target), "",
                                             "a \"b\" 'c' $HOME *", "Папка\\файл"};
  EXPECT_EQ(SplitArguments(*recorded), expected);
  // Once the recorder has written and exited, no child of this process may remain, running or
  // unreaped.
  EXPECT_TRUE(NoChildLeft());
}

TEST_F(PosixProcessTest, StartsARelativeLauncherFromTheCurrentFolder) {
  const fs::path previous = fs::current_path();
  fs::current_path(tree.Path());
  const bool started = platform.StartProcess({u"auto play/programs/tesk launcher.exe", u"x"}, true);
  // The working directory is process-wide, so it is restored before any ASSERT can return early
  // and leave later tests inside the temporary tree.
  fs::current_path(previous);
  ASSERT_TRUE(started);

  const auto recorded = WaitForFile(output);
  ASSERT_TRUE(recorded.has_value());
  // The relative path stays relative in argv[0], only its case corrected.
  const std::vector<std::string> expected = {"Auto Play/Programs/Tesk Launcher.EXE", "x"};
  EXPECT_EQ(SplitArguments(*recorded), expected);
}

TEST_F(PosixProcessTest, DoesNotWaitForTheProgramAndPassesNoDescriptors) {
  // A descriptor that would be inherited by a plain fork and exec.
  const int leaked = open(tree.Write("open.txt").c_str(), O_RDONLY);
  // The descriptor is opened without O_CLOEXEC.
  ASSERT_GE(leaked, 0);
  tree.Write("Auto Play/Programs/recorder.hold");

  // The recorder is still held here. Had StartProcess waited for it, the recorder would have
  // written only after its minute-long hold, and the check below would fail.
  ASSERT_TRUE(platform.StartProcess({LowerCasedLauncher()}, false));
  // The recorder holds on until its hold file goes, so it cannot have written yet.
  EXPECT_FALSE(fs::exists(output));
  // The recorder polls every 50 ms, so removing the hold file lets it write soon after.
  fs::remove(launcherFolder + "/recorder.hold");

  const auto recorded = WaitForFile(output);
  ASSERT_TRUE(recorded.has_value());
  EXPECT_EQ(SplitArguments(*recorded), std::vector<std::string>{launcher});
  // An empty list means the recorder inherited nothing above stderr, the leaked descriptor
  // included.
  EXPECT_EQ(ReadFile(output + ".fds"), "");
  EXPECT_TRUE(NoChildLeft());
  close(leaked);
}

TEST_F(PosixProcessTest, GivesFalseWhenNothingWasExecuted) {
  const std::string plain =
      tree.Write("Plain.exe", "#!/bin/sh\necho started > '" + (tree / "started.txt") + "'\n");
  // The script has read and write permission only, so it may never run, not even through a shell.
  fs::permissions(plain, fs::perms::owner_read | fs::perms::owner_write);
  const std::string garbage = tree.Write("Garbage.exe", "not a program\n");
  fs::permissions(garbage, fs::perms::owner_all);
  // This is a folder whose name looks like a program.
  tree.MakeFolder("Folder.exe");

  const struct {
    const char* name;
    std::vector<TString> argv;
  } cases[] = {
      {"a file without execute permission", {Utf8ToUtf16(tree.Path()) + u"/plain.exe", u"x"}},
      {"a file that is no program", {Utf8ToUtf16(tree.Path()) + u"/garbage.exe"}},
      {"a folder", {Utf8ToUtf16(tree.Path()) + u"/folder.exe"}},
      {"a missing file", {Utf8ToUtf16(tree.Path()) + u"/missing.exe"}},
      {"an empty path", {u""}},
      {"no program at all", {}},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(platform.StartProcess(c.argv, true)) << c.name;
    // A failed start must leave no child behind, not even one that failed its exec and exited.
    EXPECT_TRUE(NoChildLeft()) << c.name;
  }
  // The file is absent only if the script was never run by any route.
  EXPECT_FALSE(fs::exists(tree / "started.txt"));
}

}  // namespace
}  // namespace shell
