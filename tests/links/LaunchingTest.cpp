#include "links/Launching.h"

#include <gtest/gtest.h>

#include "support/FakePlatform.h"

namespace shell {
namespace {

using testing::TFakePlatform;

constexpr char16_t kWinLauncher[] = u"c:\\shell\\AutoPlay\\Programs\\TeskLauncher.exe";
constexpr char16_t kPosixLauncher[] = u"/opt/shell/AutoPlay/Programs/TeskLauncher.exe";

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

struct TLaunchCase {
  const char* name;
  TPathStyle style;
  std::vector<TString> files;
  std::vector<TString> folders;
  std::vector<std::pair<TString, TString>> realPaths;
  TString target;
  bool startResult;
  std::vector<TString> log;
};
// Names the case in test output instead of dumping its bytes.
void PrintTo(const TLaunchCase& c, std::ostream* os) {
  *os << c.name;
}

class RunWithLauncherTest : public ::testing::TestWithParam<TLaunchCase> {};

TEST_P(RunWithLauncherTest, ChecksBothFilesThenStartsTheLauncher) {
  const TLaunchCase& c = GetParam();
  TFakePlatform platform = MakePlatform(c.style);
  // A platform that would find what comes before a NUL must still not be asked about it.
  platform.cutAtNul = true;
  platform.files.insert(c.files.begin(), c.files.end());
  platform.folders.insert(c.folders.begin(), c.folders.end());
  platform.realPaths.insert(c.realPaths.begin(), c.realPaths.end());
  platform.startResult = c.startResult;

  RunWithLauncher(platform, platform, c.target);

  std::vector<std::string> log, expected;
  for (const auto& entry : platform.log) log.push_back(Utf16ToUtf8(entry));
  for (const auto& entry : c.log) expected.push_back(Utf16ToUtf8(entry));
  EXPECT_EQ(log, expected);
}

const TString kTarget = u"c:\\tools\\setup.exe";
const TString kSpacedTarget = u"c:\\my programs\\new setup.exe";

INSTANTIATE_TEST_SUITE_P(
    Cases, RunWithLauncherTest,
    ::testing::Values(
        TLaunchCase{"LauncherMissingTargetPresent",
                    TPathStyle::Windows,
                    {kTarget},
                    {},
                    {},
                    kTarget,
                    true,
                    {TString(u"error||Не найден файл ") + kWinLauncher}},
        TLaunchCase{"TargetWithANulNamesNothing",
                    TPathStyle::Windows,
                    {kWinLauncher, kTarget},
                    {},
                    {},
                    kTarget + u'\0' + u".pdf",
                    true,
                    {TString(u"error||Не найден файл ") + kTarget + u'\0' + u".pdf"}},
        TLaunchCase{"LauncherAndTargetMissing",
                    TPathStyle::Windows,
                    {},
                    {},
                    {},
                    kTarget,
                    true,
                    {TString(u"error||Не найден файл ") + kWinLauncher}},
        TLaunchCase{"FolderAtLauncherPath",
                    TPathStyle::Windows,
                    {kTarget},
                    {kWinLauncher},
                    {},
                    kTarget,
                    true,
                    {TString(u"error||Не найден файл ") + kWinLauncher}},
        TLaunchCase{"TargetMissing",
                    TPathStyle::Windows,
                    {kWinLauncher},
                    {},
                    {},
                    kTarget,
                    true,
                    {u"error||Не найден файл c:\\tools\\setup.exe"}},
        TLaunchCase{"FolderAtTarget",
                    TPathStyle::Windows,
                    {kWinLauncher},
                    {kTarget},
                    {},
                    kTarget,
                    true,
                    {u"error||Не найден файл c:\\tools\\setup.exe"}},
        TLaunchCase{"BothPresent",
                    TPathStyle::Windows,
                    {kWinLauncher, kTarget},
                    {},
                    {},
                    kTarget,
                    true,
                    {TString(u"start|") + kWinLauncher + u"|c:\\tools\\setup.exe"}},
        // The start fails: nothing is shown and nothing else happens.
        TLaunchCase{"StartFails",
                    TPathStyle::Windows,
                    {kWinLauncher, kTarget},
                    {},
                    {},
                    kTarget,
                    false,
                    {TString(u"start|") + kWinLauncher + u"|c:\\tools\\setup.exe"}},
        TLaunchCase{"PosixTargetMissingNamedAsTested",
                    TPathStyle::Posix,
                    {kPosixLauncher},
                    {},
                    {{u"/media/cd/setup.exe", u"/media/CD/Setup.EXE"}},
                    u"/media/cd/setup.exe",
                    true,
                    {u"error||Не найден файл /media/cd/setup.exe"}},
        // The launcher gets the target's spelling on disk; the check used the path as built.
        TLaunchCase{"PosixGetsTheRealPath",
                    TPathStyle::Posix,
                    {kPosixLauncher, u"/media/cd/setup.exe"},
                    {},
                    {{u"/media/cd/setup.exe", u"/media/CD/Setup.EXE"}},
                    u"/media/cd/setup.exe",
                    true,
                    {TString(u"start|") + kPosixLauncher + u"|/media/CD/Setup.EXE"}},
        TLaunchCase{"PosixFolderAtLauncherPath",
                    TPathStyle::Posix,
                    {u"/opt/x.exe"},
                    {kPosixLauncher},
                    {},
                    u"/opt/x.exe",
                    true,
                    {TString(u"error||Не найден файл ") + kPosixLauncher}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RunWithLauncherArgvTest, TargetWithSpacesIsOneArgumentAndTheWindowIsShown) {
  TFakePlatform platform = MakePlatform(TPathStyle::Windows);
  platform.files = {kWinLauncher, kSpacedTarget};

  RunWithLauncher(platform, platform, kSpacedTarget);

  ASSERT_EQ(platform.startedArgv.size(), 1u);
  EXPECT_EQ(platform.startedArgv[0], (std::vector<TString>{kWinLauncher, kSpacedTarget}));
  // The fake marks a start without a shown window with "|hidden".
  ASSERT_EQ(platform.log.size(), 1u);
  EXPECT_FALSE(platform.log[0].ends_with(u"|hidden"));
}

TEST(RunProcessTest, PassesTheShowFlagAndTheOutcomeThrough) {
  TFakePlatform platform = MakePlatform(TPathStyle::Posix);
  platform.startResult = false;
  EXPECT_FALSE(RunProcess(platform, {u"/bin/a b", u"x"}, false));
  platform.startResult = true;
  EXPECT_TRUE(RunProcess(platform, {u"/bin/c"}, true));
  EXPECT_EQ(platform.log, (std::vector<TString>{u"start|/bin/a b|x|hidden", u"start|/bin/c"}));
}

}  // namespace
}  // namespace shell
