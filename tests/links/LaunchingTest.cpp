/*
 * Tests where the launcher lies below the application folder in each path style, and how
 * RunWithLauncher checks the launcher and then the target before it starts the launcher with the
 * target as its one argument. Each parameterised case fills a TFakePlatform with files, folders
 * and real-path pairs, runs the launch, and compares the platform's log with the expected entries.
 * An error entry is "error||" plus a message naming the file that is missing. A start entry is
 * "start|" plus each argument. The cases show that a folder counts as a missing file and that on
 * POSIX the launcher gets the target's spelling on disk.
 */
#include "links/Launching.h"

#include <gtest/gtest.h>

#include "support/FakePlatform.h"

namespace shell {
namespace {

using testing::TFakePlatform;

// The launcher's expected place in each style: the application folder followed by the same three
// path parts, joined with that style's separator.
constexpr char16_t kWinLauncher[] = u"c:\\shell\\AutoPlay\\Programs\\TeskLauncher.exe";
constexpr char16_t kPosixLauncher[] = u"/opt/shell/AutoPlay/Programs/TeskLauncher.exe";

// appDir ends with its separator, and the expected launcher paths continue straight after it with
// no doubled separator.
TFakePlatform MakePlatform(TPathStyle style) {
  TFakePlatform platform;
  platform.style = style;
  platform.appDir = style == TPathStyle::Windows ? u"c:\\shell\\" : u"/opt/shell/";
  return platform;
}

TEST(LauncherPathTest, LiesBelowAppDirInThePathStyle) {
  EXPECT_EQ(LauncherPath(MakePlatform(TPathStyle::Windows)), kWinLauncher);
  EXPECT_EQ(LauncherPath(MakePlatform(TPathStyle::Posix)), kPosixLauncher);
}

// One launch scenario. name names the gtest parameter and the printed case, so it may hold only
// letters, digits and underscores; log is the exact sequence of entries the platform must record.
struct TLaunchCase {
  const char* name;
  TPathStyle style;
  std::vector<TString> files = {};
  std::vector<TString> folders = {};
  std::vector<std::pair<TString, TString>> realPaths = {};
  TString target = {};
  bool startResult;
  std::vector<TString> log = {};
};
// Names the case in test output instead of dumping its bytes.
void PrintTo(const TLaunchCase& c, std::ostream* os) {
  *os << c.name;
}

class RunWithLauncherTest : public ::testing::TestWithParam<TLaunchCase> {};

// A single log entry is expected in every case: the first check that fails stops the launch, and a
// failed start adds nothing after its own entry.
TEST_P(RunWithLauncherTest, ChecksBothFilesThenStartsTheLauncher) {
  const TLaunchCase& c = GetParam();
  TFakePlatform platform = MakePlatform(c.style);
  // A platform that would find what comes before a NUL must still not be asked about it.
  platform.cutAtNul = true;
  // The case's files, folders and real-path pairs are copied into the fake, so a path absent from
  // all of them does not exist.
  platform.files.insert(c.files.begin(), c.files.end());
  platform.folders.insert(c.folders.begin(), c.folders.end());
  platform.realPaths.insert(c.realPaths.begin(), c.realPaths.end());
  platform.startResult = c.startResult;

  // The same fake fills both platform parameters of RunWithLauncher, so everything it records
  // lands in one log.
  RunWithLauncher(platform, platform, c.target);

  // Both logs are compared as UTF-8 strings so that a mismatch prints readable paths.
  std::vector<std::string> log, expected;
  for (const auto& entry : platform.log) log.push_back(Utf16ToUtf8(entry));
  for (const auto& entry : c.log) expected.push_back(Utf16ToUtf8(entry));
  EXPECT_EQ(log, expected);
}

const TString kTarget = u"c:\\tools\\setup.exe";
// The spaces in this target check that it is passed as one argument and never split into several.
const TString kSpacedTarget = u"c:\\my programs\\new setup.exe";

// The lambda gives each instance its case's name as its test name.
INSTANTIATE_TEST_SUITE_P(
    Cases, RunWithLauncherTest,
    ::testing::Values(
        TLaunchCase{.name = "LauncherMissingTargetPresent",
                    .style = TPathStyle::Windows,
                    .files = {kTarget},
                    .target = kTarget,
                    .startResult = true,
                    .log = {TString(u"error||Не найден файл ") + kWinLauncher}},
        TLaunchCase{.name = "TargetWithANulNamesNothing",
                    .style = TPathStyle::Windows,
                    .files = {kWinLauncher, kTarget},
                    .target = kTarget + u'\0' + u".pdf",
                    .startResult = true,
                    .log = {TString(u"error||Не найден файл ") + kTarget + u'\0' + u".pdf"}},
        TLaunchCase{.name = "LauncherAndTargetMissing",
                    .style = TPathStyle::Windows,
                    .target = kTarget,
                    .startResult = true,
                    .log = {TString(u"error||Не найден файл ") + kWinLauncher}},
        TLaunchCase{.name = "FolderAtLauncherPath",
                    .style = TPathStyle::Windows,
                    .files = {kTarget},
                    .folders = {kWinLauncher},
                    .target = kTarget,
                    .startResult = true,
                    .log = {TString(u"error||Не найден файл ") + kWinLauncher}},
        TLaunchCase{.name = "TargetMissing",
                    .style = TPathStyle::Windows,
                    .files = {kWinLauncher},
                    .target = kTarget,
                    .startResult = true,
                    .log = {u"error||Не найден файл c:\\tools\\setup.exe"}},
        TLaunchCase{.name = "FolderAtTarget",
                    .style = TPathStyle::Windows,
                    .files = {kWinLauncher},
                    .folders = {kTarget},
                    .target = kTarget,
                    .startResult = true,
                    .log = {u"error||Не найден файл c:\\tools\\setup.exe"}},
        TLaunchCase{.name = "BothPresent",
                    .style = TPathStyle::Windows,
                    .files = {kWinLauncher, kTarget},
                    .target = kTarget,
                    .startResult = true,
                    .log = {TString(u"start|") + kWinLauncher + u"|c:\\tools\\setup.exe"}},
        // The start fails: nothing is shown and nothing else happens.
        TLaunchCase{.name = "StartFails",
                    .style = TPathStyle::Windows,
                    .files = {kWinLauncher, kTarget},
                    .target = kTarget,
                    .startResult = false,
                    .log = {TString(u"start|") + kWinLauncher + u"|c:\\tools\\setup.exe"}},
        TLaunchCase{.name = "PosixTargetMissingNamedAsTested",
                    .style = TPathStyle::Posix,
                    .files = {kPosixLauncher},
                    .realPaths = {{u"/media/cd/setup.exe", u"/media/CD/Setup.EXE"}},
                    .target = u"/media/cd/setup.exe",
                    .startResult = true,
                    .log = {u"error||Не найден файл /media/cd/setup.exe"}},
        // The launcher gets the target's spelling on disk; the check used the path as built.
        TLaunchCase{.name = "PosixGetsTheRealPath",
                    .style = TPathStyle::Posix,
                    .files = {kPosixLauncher, u"/media/cd/setup.exe"},
                    .realPaths = {{u"/media/cd/setup.exe", u"/media/CD/Setup.EXE"}},
                    .target = u"/media/cd/setup.exe",
                    .startResult = true,
                    .log = {TString(u"start|") + kPosixLauncher + u"|/media/CD/Setup.EXE"}},
        TLaunchCase{.name = "PosixFolderAtLauncherPath",
                    .style = TPathStyle::Posix,
                    .files = {u"/opt/x.exe"},
                    .folders = {kPosixLauncher},
                    .target = u"/opt/x.exe",
                    .startResult = true,
                    .log = {TString(u"error||Не найден файл ") + kPosixLauncher}}),
    [](const auto& info) { return std::string(info.param.name); });

// startedArgv holds one argument vector for each start.
TEST(RunWithLauncherArgvTest, TargetWithSpacesIsOneArgumentAndTheWindowIsShown) {
  TFakePlatform platform = MakePlatform(TPathStyle::Windows);
  platform.files = {kWinLauncher, kSpacedTarget};

  RunWithLauncher(platform, platform, kSpacedTarget);

  ASSERT_EQ(platform.startedArgv.size(), 1u);
  // The launcher comes first and the whole spaced target second, with no quoting added.
  EXPECT_EQ(platform.startedArgv[0], (std::vector<TString>{kWinLauncher, kSpacedTarget}));
  // The fake marks a start without a shown window with "|hidden".
  ASSERT_EQ(platform.log.size(), 1u);
  EXPECT_FALSE(platform.log[0].ends_with(u"|hidden"));
}

// RunProcess returns whatever the platform's start returns. A false show flag appears in the log
// as a trailing "|hidden", and a true one adds nothing.
TEST(RunProcessTest, PassesTheShowFlagAndTheOutcomeThrough) {
  TFakePlatform platform = MakePlatform(TPathStyle::Posix);
  platform.startResult = false;
  EXPECT_FALSE(RunProcess(platform, {u"/bin/a b", u"x"}, false));
  platform.startResult = true;
  EXPECT_TRUE(RunProcess(platform, {u"/bin/c"}, true));
  // Each argument is its own log field, so "/bin/a b" keeps its space inside a single field.
  EXPECT_EQ(platform.log, (std::vector<TString>{u"start|/bin/a b|x|hidden", u"start|/bin/c"}));
}

}  // namespace
}  // namespace shell
