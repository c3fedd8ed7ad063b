#include "links/Navigation.h"

#include <gtest/gtest.h>

#include <optional>
#include <typeinfo>

#include "links/LinkDecoding.h"
#include "support/FakePlatform.h"

namespace shell {
namespace {

using testing::TFakePlatform;
using namespace std::string_literals;

constexpr TWindowHandle kOwner = 7;
constexpr char16_t kWinAppDir[] = u"c:\\shell\\";
constexpr char16_t kPosixAppDir[] = u"/opt/shell/";
constexpr char16_t kWinLauncher[] = u"c:\\shell\\AutoPlay\\Programs\\TeskLauncher.exe";
constexpr char16_t kPosixLauncher[] = u"/opt/shell/AutoPlay/Programs/TeskLauncher.exe";
constexpr char16_t kNoApplication[] =
    u"На компьютере не установлена программа для открытия файлов такого типа";

class TFakeHost : public INavigationHost {
 public:
  std::vector<TString> navigated;
  TWindowHandle OwnerWindow() const override { return kOwner; }
  void Navigate(const TString& url) override { navigated.push_back(url); }
};

// The expected log entries of the recording fake.
TString Open(const TString& path) {
  return u"shell|7|open|" + path;
}
TString Explore(const TString& path) {
  return u"shell|7|explore|" + path;
}
TString OpenFailed(const TString& path, const TString& reason) {
  return u"error|Не удалось открыть файл|Возникла ошибка при открытии файла \"" + path +
         u"\":\n\r\n\r\n\r" + reason;
}
TString Missing(const TString& path) {
  return u"error||Не найден файл " + path;
}
TString Start(const TString& launcher, const TString& target) {
  return u"start|" + launcher + u"|" + target;
}

std::vector<std::string> Utf8(const std::vector<TString>& lines) {
  std::vector<std::string> out;
  for (const auto& line : lines) out.push_back(Utf16ToUtf8(line));
  return out;
}

struct TNavigationFixture {
  explicit TNavigationFixture(TPathStyle style) {
    platform.style = style;
    platform.appDir = style == TPathStyle::Windows ? kWinAppDir : kPosixAppDir;
    platform.files.insert(style == TPathStyle::Windows ? kWinLauncher : kPosixLauncher);
  }
  TFakePlatform platform;
  TFakeHost host;
  TLinkRouter router{platform, platform, host};
};

struct TRouteCase {
  const char* name;
  TPathStyle style;
  TString link;
  std::vector<TString> files;
  std::vector<TString> folders;
  std::intptr_t shellResult;
  bool result;
  std::vector<TString> log;
  std::optional<TString> error = std::nullopt;  // the message of a decoding failure
  std::vector<std::pair<TString, TString>> realPaths = {};
  // Names the case in test output instead of dumping its bytes.
  void PrintTo(const TRouteCase& c, std::ostream* os) { *os << c.name; }
};

class BeforeBrowseTest : public ::testing::TestWithParam<TRouteCase> {};

TEST_P(BeforeBrowseTest, DecidesInTheOrderOfTheRows) {
  const TRouteCase& c = GetParam();
  TNavigationFixture f(c.style);
  // No case may pass by a platform that would cut a path at a NUL.
  f.platform.cutAtNul = true;
  f.platform.files.insert(c.files.begin(), c.files.end());
  f.platform.folders.insert(c.folders.begin(), c.folders.end());
  f.platform.realPaths.insert(c.realPaths.begin(), c.realPaths.end());
  f.platform.shellResult = c.shellResult;

  bool Result = false;
  std::optional<TString> error;
  try {
    f.router.ChromiumBeforeBrowse(nullptr, nullptr, nullptr, TCefRequest(c.link),
                                  TCefHandlerNavtype::LinkClicked, false, Result);
  } catch (const Exception& e) {
    error = e.Message();
  }

  EXPECT_EQ(Result, c.result);
  EXPECT_EQ(Utf8(f.platform.log), Utf8(c.log));
  EXPECT_EQ(Utf16ToUtf8(error.value_or(u"(none)")), Utf16ToUtf8(c.error.value_or(u"(none)")));
  EXPECT_TRUE(f.host.navigated.empty());
}

constexpr auto W = TPathStyle::Windows;
constexpr auto P = TPathStyle::Posix;

INSTANTIATE_TEST_SUITE_P(
    Windows, BeforeBrowseTest,
    ::testing::Values(
        TRouteCase{
            "WebAddress", W, u"http://example.com/a%20b.exe?x=1#setup.exe", {}, {}, 42, false, {}},
        TRouteCase{
            "UpperCaseSchemeIsNoFileLink", W, u"FILE:///C:/Docs/manual.pdf", {}, {}, 42, false, {}},
        TRouteCase{"Page", W, u"file:///C:/Content/page.html", {}, {}, 42, false, {}},
        TRouteCase{"PageInUpperCase", W, u"file:///C:/Content/Page.HTM", {}, {}, 42, false, {}},
        TRouteCase{"PageInDottedFolder", W, u"file:///C:/My.Docs/page.html", {}, {}, 42, false, {}},
        TRouteCase{"AnchorPart2", W, u"file:///C:/Content/page.html#part2", {}, {}, 42, false, {}},
        TRouteCase{"AnchorTop", W, u"file:///C:/Content/page.html#top", {}, {}, 42, false, {}},
        TRouteCase{"AnchorNamedExe", W, u"file:///C:/Content/page.html#exe", {}, {}, 42, false, {}},
        TRouteCase{"FragmentNamesProgram",
                   W,
                   u"file:///C:/Content/index.html#Programs/Setup.exe",
                   {u"c:\\shell\\programs\\setup.exe"},
                   {},
                   42,
                   true,
                   {Start(kWinLauncher, u"c:\\shell\\programs\\setup.exe")}},
        // Whatever page the link points to; the fragment is decoded and lower-cased too.
        TRouteCase{"FragmentOnAnyPage",
                   W,
                   u"file:///D:/Other/x.pdf#My%20Tools/Run.EXE",
                   {},
                   {},
                   42,
                   true,
                   {Missing(u"c:\\shell\\my tools\\run.exe")}},
        TRouteCase{"ProgramLink",
                   W,
                   u"file:///C:/Tools/Setup.EXE",
                   {u"c:\\tools\\setup.exe"},
                   {},
                   42,
                   true,
                   {Start(kWinLauncher, u"c:\\tools\\setup.exe")}},
        TRouteCase{"EmptyFragmentTakesPathRoute",
                   W,
                   u"file:///C:/Content/page.html#",
                   {},
                   {},
                   2,
                   true,
                   {Open(u"c:\\content\\page.html#"),
                    OpenFailed(u"c:\\content\\page.html#", u"File not found")}},
        TRouteCase{"QueryAfterHtmlOpens",
                   W,
                   u"file:///C:/Content/page.html?x=1",
                   {},
                   {},
                   42,
                   true,
                   {Open(u"c:\\content\\page.html?x=1")}},
        TRouteCase{"ShtmlOpens",
                   W,
                   u"file:///C:/Content/page.shtml",
                   {},
                   {},
                   42,
                   true,
                   {Open(u"c:\\content\\page.shtml")}},
        TRouteCase{"DocumentOpens",
                   W,
                   u"file:///C:/Docs/manual.pdf",
                   {},
                   {},
                   42,
                   true,
                   {Open(u"c:\\docs\\manual.pdf")}},
        TRouteCase{
            "DocumentWithoutApplication",
            W,
            u"file:///C:/Docs/manual.pdf",
            {},
            {},
            31,
            true,
            {Open(u"c:\\docs\\manual.pdf"), OpenFailed(u"c:\\docs\\manual.pdf", kNoApplication)}},
        TRouteCase{
            "DocumentUnknownError0",
            W,
            u"file:///C:/Docs/manual.pdf",
            {},
            {},
            0,
            true,
            {Open(u"c:\\docs\\manual.pdf"), OpenFailed(u"c:\\docs\\manual.pdf", u"Unknown error")}},
        TRouteCase{
            "DocumentUnknownError4",
            W,
            u"file:///C:/Docs/manual.pdf",
            {},
            {},
            4,
            true,
            {Open(u"c:\\docs\\manual.pdf"), OpenFailed(u"c:\\docs\\manual.pdf", u"Unknown error")}},
        TRouteCase{
            "Code32IsAFailure",
            W,
            u"file:///C:/Docs/manual.pdf",
            {},
            {},
            32,
            true,
            {Open(u"c:\\docs\\manual.pdf"), OpenFailed(u"c:\\docs\\manual.pdf", u"DLL not found")}},
        TRouteCase{"Code33IsSuccess",
                   W,
                   u"file:///C:/Docs/manual.pdf",
                   {},
                   {},
                   33,
                   true,
                   {Open(u"c:\\docs\\manual.pdf")}},
        // Compared as an unsigned number, -1 is far above 32.
        TRouteCase{"NegativeCodeIsSuccess",
                   W,
                   u"file:///C:/Docs/manual.pdf",
                   {},
                   {},
                   -1,
                   true,
                   {Open(u"c:\\docs\\manual.pdf")}},
        TRouteCase{"SpaceAndPlusInFileLink",
                   W,
                   u"file:///C:/My%20Dir/a+b.txt",
                   {},
                   {},
                   42,
                   true,
                   {Open(u"c:\\my dir\\a b.txt")}},
        TRouteCase{"Folder",
                   W,
                   u"file:///C:/Docs/",
                   {},
                   {u"c:\\docs\\"},
                   42,
                   true,
                   {Explore(u"c:\\docs\\")}},
        TRouteCase{"DottedFolder",
                   W,
                   u"file:///C:/My.Docs",
                   {},
                   {u"c:\\my.docs"},
                   42,
                   true,
                   {Explore(u"c:\\my.docs")}},
        // The result of "explore" is not looked at.
        TRouteCase{"FolderExploreFails",
                   W,
                   u"file:///C:/Docs/",
                   {},
                   {u"c:\\docs\\"},
                   2,
                   true,
                   {Explore(u"c:\\docs\\")}},
        TRouteCase{"CyrillicFolder",
                   W,
                   u"file:///D:/%D0%9F%D0%B0%D0%BF%D0%BA%D0%B0/",
                   {},
                   {u"d:\\папка\\"},
                   42,
                   true,
                   {Explore(u"d:\\папка\\")}},
        TRouteCase{"FolderNamedExe",
                   W,
                   u"file:///C:/Tools/x.exe",
                   {},
                   {u"c:\\tools\\x.exe"},
                   42,
                   true,
                   {Missing(u"c:\\tools\\x.exe")}},
        // A trailing separator leaves no extension, so it is a folder after all.
        TRouteCase{"FolderNamedExeWithSeparator",
                   W,
                   u"file:///C:/Tools/x.exe/",
                   {},
                   {u"c:\\tools\\x.exe\\"},
                   42,
                   true,
                   {Explore(u"c:\\tools\\x.exe\\")}},
        TRouteCase{"FolderNamedHtml",
                   W,
                   u"file:///C:/Docs/x.html",
                   {},
                   {u"c:\\docs\\x.html"},
                   42,
                   false,
                   {}},
        TRouteCase{"MalformedEscapeInWebAddress",
                   W,
                   u"http://example.com/?q=%zz",
                   {},
                   {},
                   42,
                   false,
                   {},
                   u"Invalid URL encoded character (%zz) at position 23"},
        // A "+" is a space, unless only the path with the "+" kept names something.
        TRouteCase{"PlusStaysWhenOnlyThatProgramExists",
                   W,
                   u"file:///C:/Tools/Notepad++/npp.exe",
                   {u"c:\\tools\\notepad++\\npp.exe"},
                   {},
                   42,
                   true,
                   {Start(kWinLauncher, u"c:\\tools\\notepad++\\npp.exe")}},
        TRouteCase{"PlusStaysInAProgramFragment",
                   W,
                   u"file:///C:/Content/index.html#Programs/Notepad++/npp.exe",
                   {u"c:\\shell\\programs\\notepad++\\npp.exe"},
                   {},
                   42,
                   true,
                   {Start(kWinLauncher, u"c:\\shell\\programs\\notepad++\\npp.exe")}},
        TRouteCase{"PlusStaysWhenOnlyThatDocumentExists",
                   W,
                   u"file:///C:/Docs/C++%20Guide.pdf",
                   {u"c:\\docs\\c++ guide.pdf"},
                   {},
                   42,
                   true,
                   {Open(u"c:\\docs\\c++ guide.pdf")}},
        TRouteCase{"PlusStaysWhenOnlyThatFolderExists",
                   W,
                   u"file:///C:/Docs/C++/",
                   {},
                   {u"c:\\docs\\c++\\"},
                   42,
                   true,
                   {Explore(u"c:\\docs\\c++\\")}},
        TRouteCase{"PlusIsASpaceWhenThatFileExists",
                   W,
                   u"file:///C:/Docs/Read+Me.txt",
                   {u"c:\\docs\\read me.txt"},
                   {},
                   42,
                   true,
                   {Open(u"c:\\docs\\read me.txt")}},
        TRouteCase{"PlusIsASpaceWhenBothExist",
                   W,
                   u"file:///C:/Docs/Read+Me.txt",
                   {u"c:\\docs\\read me.txt", u"c:\\docs\\read+me.txt"},
                   {},
                   42,
                   true,
                   {Open(u"c:\\docs\\read me.txt")}},
        TRouteCase{"PlusIsASpaceWhenNeitherExists",
                   W,
                   u"file:///C:/Tools/Notepad++/npp.exe",
                   {},
                   {},
                   42,
                   true,
                   {Missing(u"c:\\tools\\notepad  \\npp.exe")}},
        TRouteCase{"EscapedPlusIsAlwaysAPlus",
                   W,
                   u"file:///C:/Docs/a%2Bb+c.txt",
                   {u"c:\\docs\\a+b c.txt"},
                   {},
                   42,
                   true,
                   {Open(u"c:\\docs\\a+b c.txt")}},
        // A NUL names nothing, whatever the part before it names: the program is not started
        // and the system is not asked to open it.
        TRouteCase{"NulInAProgramPath",
                   W,
                   u"file:///C:/Tools/setup.exe%00.pdf",
                   {u"c:\\tools\\setup.exe"},
                   {},
                   42,
                   true,
                   {OpenFailed(u"c:\\tools\\setup.exe"s + u'\0' + u".pdf", u"File not found")}},
        TRouteCase{"NulInAProgramTarget",
                   W,
                   u"file:///C:/Tools/setup.exe%00.exe",
                   {u"c:\\tools\\setup.exe"},
                   {},
                   42,
                   true,
                   {Missing(u"c:\\tools\\setup.exe"s + u'\0' + u".exe")}},
        TRouteCase{"NulInAProgramFragment",
                   W,
                   u"file:///C:/Content/index.html#setup.exe%00.exe",
                   {u"c:\\shell\\setup.exe"},
                   {},
                   42,
                   true,
                   {Missing(u"c:\\shell\\setup.exe"s + u'\0' + u".exe")}},
        TRouteCase{"NulInAFolderPath",
                   W,
                   u"file:///C:/Docs%00/",
                   {},
                   {u"c:\\docs"},
                   42,
                   true,
                   {OpenFailed(u"c:\\docs"s + u'\0' + u"\\", u"File not found")}},
        TRouteCase{"EscapeCutShortInProgramLink",
                   W,
                   u"file:///C:/Tools/Setup.exe%4",
                   {u"c:\\tools\\setup.exe"},
                   {},
                   42,
                   false,
                   {},
                   u"Error decoding URL style (%XX) encoded string at position 27"}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Posix, BeforeBrowseTest,
    ::testing::Values(
        TRouteCase{"WebAddress", P, u"https://example.com/setup.exe", {}, {}, 42, false, {}},
        TRouteCase{"Page", P, u"file:///media/cd/Content/page.html", {}, {}, 42, false, {}},
        TRouteCase{
            "PageInUpperCase", P, u"file:///media/cd/Content/Page.HTM", {}, {}, 42, false, {}},
        TRouteCase{
            "AnchorPart2", P, u"file:///media/cd/Content/page.html#part2", {}, {}, 42, false, {}},
        // The launcher gets the real spelling; the check used the lower-cased path.
        TRouteCase{"FragmentNamesProgram",
                   P,
                   u"file:///media/cd/Content/index.html#Programs/Setup.exe",
                   {u"/opt/shell/programs/setup.exe"},
                   {},
                   42,
                   true,
                   {Start(kPosixLauncher, u"/opt/shell/Programs/Setup.exe")},
                   std::nullopt,
                   {{u"/opt/shell/programs/setup.exe", u"/opt/shell/Programs/Setup.exe"}}},
        // Content written for Windows: backslashes become the native separator.
        TRouteCase{"FragmentWithBackslashes",
                   P,
                   u"file:///media/cd/Content/index.html#Programs\\Setup.exe",
                   {u"/opt/shell/programs/setup.exe"},
                   {},
                   42,
                   true,
                   {Start(kPosixLauncher, u"/opt/shell/programs/setup.exe")}},
        TRouteCase{"ProgramLinkKeepsLeadingSlash",
                   P,
                   u"file:///media/cd/Tools/Setup.EXE",
                   {},
                   {},
                   42,
                   true,
                   {Missing(u"/media/cd/tools/setup.exe")}},
        TRouteCase{"EmptyFragmentTakesPathRoute",
                   P,
                   u"file:///media/cd/page.html#",
                   {},
                   {},
                   2,
                   true,
                   {Open(u"/media/cd/page.html#"),
                    OpenFailed(u"/media/cd/page.html#", u"File not found")}},
        TRouteCase{
            "DocumentWithoutApplication",
            P,
            u"file:///home/u/Manual.pdf",
            {},
            {},
            31,
            true,
            {Open(u"/home/u/manual.pdf"), OpenFailed(u"/home/u/manual.pdf", kNoApplication)}},
        TRouteCase{"BackslashEndsTheExtension",
                   P,
                   u"file:///media/cd/setup.exe\\readme",
                   {},
                   {},
                   42,
                   true,
                   {Open(u"/media/cd/setup.exe/readme")}},
        TRouteCase{"Folder",
                   P,
                   u"file:///media/cd/Docs/",
                   {},
                   {u"/media/cd/docs/"},
                   42,
                   true,
                   {Explore(u"/media/cd/docs/")}},
        TRouteCase{"DottedFolder",
                   P,
                   u"file:///media/cd/My.Docs",
                   {},
                   {u"/media/cd/my.docs"},
                   42,
                   true,
                   {Explore(u"/media/cd/my.docs")}},
        TRouteCase{"FolderNamedExe",
                   P,
                   u"file:///media/cd/x.exe",
                   {},
                   {u"/media/cd/x.exe"},
                   42,
                   true,
                   {Missing(u"/media/cd/x.exe")}},
        TRouteCase{"FolderNamedHtml",
                   P,
                   u"file:///media/cd/x.html",
                   {},
                   {u"/media/cd/x.html"},
                   42,
                   false,
                   {}},
        TRouteCase{"MalformedEscapeInWebAddress",
                   P,
                   u"http://example.com/%",
                   {},
                   {},
                   42,
                   false,
                   {},
                   u"Error decoding URL style (%XX) encoded string at position 20"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BeforeBrowseResultTest, IsLeftUntouchedWhenTheBrowserNavigates) {
  TNavigationFixture f(TPathStyle::Windows);
  bool Result = true;
  f.router.ChromiumBeforeBrowse(nullptr, nullptr, nullptr, TCefRequest(u"http://example.com/"),
                                TCefHandlerNavtype::Other, true, Result);
  EXPECT_TRUE(Result);
  EXPECT_TRUE(f.platform.log.empty());
}

TEST(BeforeBrowseResultTest, DecodingFailureKeepsItsType) {
  TNavigationFixture f(TPathStyle::Windows);
  bool Result = false;
  EXPECT_THROW(f.router.ChromiumBeforeBrowse(nullptr, nullptr, nullptr, TCefRequest(u"a%zz"),
                                             TCefHandlerNavtype::LinkClicked, false, Result),
               EConvertError);
  EXPECT_THROW(f.router.ProcessLink(u"file:///C:/a%"), EWebBrokerException);
  EXPECT_FALSE(Result);
}

struct TPopupCase {
  const char* name;
  TString url;
  std::intptr_t shellResult;
  std::vector<TString> log;
  std::vector<TString> navigated;
};
// Names the case in test output instead of dumping its bytes.
void PrintTo(const TPopupCase& c, std::ostream* os) {
  *os << c.name;
}

class BeforePopupTest : public ::testing::TestWithParam<TPopupCase> {};

TEST_P(BeforePopupTest, NeverMakesAWindow) {
  const TPopupCase& c = GetParam();
  TNavigationFixture f(TPathStyle::Windows);
  f.platform.shellResult = c.shellResult;
  const TCefPopupFeatures features;
  TCefWindowInfo windowInfo;
  TString url = c.url;
  ICefClient* client = nullptr;
  bool Result = false;

  f.router.ChromiumBeforePopup(nullptr, nullptr, features, windowInfo, url, client, Result);

  EXPECT_TRUE(Result);
  EXPECT_EQ(url, c.url);
  EXPECT_EQ(Utf8(f.platform.log), Utf8(c.log));
  EXPECT_EQ(Utf8(f.host.navigated), Utf8(c.navigated));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BeforePopupTest,
    ::testing::Values(
        TPopupCase{"LocalPage",
                   u"file:///C:/Content/help.html",
                   42,
                   {},
                   {u"file:///C:/Content/help.html"}},
        // Not decoded: a malformed escape does not fail, and the URL goes on as given.
        TPopupCase{"LocalUrlUndecoded",
                   u"file:///C:/Content/My%20Help.html#a%zz",
                   42,
                   {},
                   {u"file:///C:/Content/My%20Help.html#a%zz"}},
        TPopupCase{"LocalProgramLoadsToo",
                   u"file:///C:/Tools/Setup.exe",
                   42,
                   {},
                   {u"file:///C:/Tools/Setup.exe"}},
        TPopupCase{
            "WebAddress", u"http://example.com/a%20b", 42, {Open(u"http://example.com/a%20b")}, {}},
        TPopupCase{"WebAddressOpenFails",
                   u"http://example.com/%zz",
                   2,
                   {Open(u"http://example.com/%zz")},
                   {}},
        TPopupCase{"Mailto",
                   u"mailto:someone@example.com?subject=%D0%9F",
                   31,
                   {Open(u"mailto:someone@example.com?subject=%D0%9F")},
                   {}},
        TPopupCase{"EmptyUrl", u"", 0, {Open(u"")}, {}},
        TPopupCase{"UpperCaseScheme",
                   u"FILE:///C:/Content/help.html",
                   5,
                   {Open(u"FILE:///C:/Content/help.html")},
                   {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ShellErrorTextTest, GivesTheTextOfEveryFailureCode) {
  const std::map<std::intptr_t, std::u16string_view> known = {
      {2, u"File not found"},
      {3, u"Path not found"},
      {5, u"Access denied"},
      {8, u"Out of memory"},
      {11, u"Invalid EXE file or error in EXE image"},
      {26, u"A sharing violation occurred"},
      {27, u"Incomplete or invalid file association"},
      {28, u"DDE Time out"},
      {29, u"DDE transaction failed"},
      {30, u"DDE busy"},
      {31, kNoApplication},
      {32, u"DLL not found"},
  };
  for (std::intptr_t code = 0; code <= 32; ++code) {
    const auto it = known.find(code);
    const std::u16string_view expected = it == known.end() ? u"Unknown error" : it->second;
    EXPECT_EQ(Utf16ToUtf8(ShellErrorText(code)), Utf16ToUtf8(expected)) << code;
  }
}

}  // namespace
}  // namespace shell
