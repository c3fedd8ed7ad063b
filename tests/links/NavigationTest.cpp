/*
 * Tests for the link router, which decides what happens to a link clicked in the embedded browser.
 * Each route ends in one of five outcomes: the browser loads the link itself, the router starts a
 * program through the launcher, it asks the desktop to open a document, it explores a folder, or
 * it reports an error. A TNavigationFixture wires one recording TFakePlatform, passed for both of
 * the router's first two arguments, and a TFakeHost into a TLinkRouter. The expectations are read
 * back from the platform's log, from the bool result and from any thrown message. Further tests
 * cover popups, which never open a window, and the text given for each shell failure code.
 */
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

// The owner window the fake host reports; it reappears as the "7" field of every expected "open"
// and "explore" log entry.
constexpr TWindowHandle kOwner = 7;
// Application folders per path style; each ends in a separator, so a fragment path is appended to
// it directly.
constexpr char16_t kWinAppDir[] = u"c:\\shell\\";
constexpr char16_t kPosixAppDir[] = u"/opt/shell/";
// The launcher lies under the application folder; every fixture puts the one for its style into
// the fake's files, so program routes find it.
constexpr char16_t kWinLauncher[] = u"c:\\shell\\AutoPlay\\Programs\\TeskLauncher.exe";
constexpr char16_t kPosixLauncher[] = u"/opt/shell/AutoPlay/Programs/TeskLauncher.exe";
// Reason text the cases expect for shell code 31; ShellErrorTextTest expects the same text for
// that code.
constexpr char16_t kNoApplication[] =
    u"На компьютере не установлена программа для открытия файлов такого типа";

// Host stub: gives the fixed owner window and records each URL it is asked to navigate to, so
// tests can tell a browser load from a shell action.
class TFakeHost : public INavigationHost {
 public:
  std::vector<TString> navigated;
  TWindowHandle OwnerWindow() const override { return kOwner; }
  void Navigate(const TString& url) override { navigated.push_back(url); }
};

// The expected log entries of the recording fake.
TString Open(const TString& path) {
  // Log entry of a shell "open" call: kind, owner window, verb, then the path or URL exactly as
  // passed.
  return u"shell|7|open|" + path;
}
TString Explore(const TString& path) {
  // Same shape as Open, with the "explore" verb used for folders.
  return u"shell|7|explore|" + path;
}
// Error entry with a title and a text that quotes the path, then line breaks, then the reason from
// ShellErrorText; it follows an Open entry whose code is 32 or below.
TString OpenFailed(const TString& path, const TString& reason) {
  return u"error|Не удалось открыть файл|Возникла ошибка при открытии файла \"" + path +
         u"\":\n\r\n\r\n\r" + reason;
}
// Error entry with an empty title, used where a program path names no file; no Open entry comes
// before it.
TString Missing(const TString& path) {
  return u"error||Не найден файл " + path;
}
// Entry for starting a program: the launcher path first, then the target it runs.
TString Start(const TString& launcher, const TString& target) {
  return u"start|" + launcher + u"|" + target;
}

// Converts logs to UTF-8 so that a mismatch in EXPECT_EQ prints as readable text rather than as
// UTF-16 code units.
std::vector<std::string> Utf8(const std::vector<TString>& lines) {
  std::vector<std::string> out;
  out.reserve(lines.size());
  for (const auto& line : lines) out.push_back(Utf16ToUtf8(line));
  return out;
}

// Members are declared in this order so that platform and host are built before router, which is
// given references to them.
struct TNavigationFixture {
  explicit TNavigationFixture(TPathStyle style) {
    platform.style = style;
    platform.appDir = style == TPathStyle::Windows ? kWinAppDir : kPosixAppDir;
    // Only the launcher file exists at first; each case adds its own files and folders after
    // construction.
    platform.files.insert(style == TPathStyle::Windows ? kWinLauncher : kPosixLauncher);
  }
  TFakePlatform platform;
  TFakeHost host;
  TLinkRouter router{platform, platform, host};
};

// One row of the BeforeBrowse table; fields left out keep the defaults, which describe a link the
// browser loads with no shell action and no error.
struct TRouteCase {
  const char* name;
  TPathStyle style;
  TString link = {};
  std::vector<TString> files = {};
  std::vector<TString> folders = {};
  // 42 is above 32, so by default any "open" counts as a success and no error entry follows it.
  std::intptr_t shellResult = 42;  // what the desktop's "open" gives: success
  // Stays false when the browser is left to load the link itself.
  bool result = false;             // the shell took the link over
  std::vector<TString> log = {};
  std::optional<TString> error = std::nullopt;  // the message of a decoding failure
  // Pairs of a lower-cased path and its real spelling, which the fake reports for that path on
  // POSIX.
  std::vector<std::pair<TString, TString>> realPaths = {};
};
// Names the case in test output instead of dumping its bytes.
void PrintTo(const TRouteCase& c, std::ostream* os) {
  *os << c.name;
}

class BeforeBrowseTest : public ::testing::TestWithParam<TRouteCase> {};

// Each row is routed on its own; a fresh fixture per row keeps files, folders and log from leaking
// between cases.
TEST_P(BeforeBrowseTest, DecidesInTheOrderOfTheRows) {
  const TRouteCase& c = GetParam();
  TNavigationFixture f(c.style);
  // No case may pass by a platform that would cut a path at a NUL.
  f.platform.cutAtNul = true;
  // Inserted into the fake's sets, so these files sit beside the launcher added by the
  // constructor.
  f.platform.files.insert(c.files.begin(), c.files.end());
  f.platform.folders.insert(c.folders.begin(), c.folders.end());
  f.platform.realPaths.insert(c.realPaths.begin(), c.realPaths.end());
  f.platform.shellResult = c.shellResult;

  // Starts false, so a row expecting false passes only if the router does not set the flag to
  // true.
  bool Result = false;
  std::optional<TString> error;
  // A decoding failure is caught here so the row can still check that Result stayed false and that
  // nothing was logged before the throw.
  try {
    // Every row is routed as a clicked link, with false for the flag argument.
    f.router.ChromiumBeforeBrowse(nullptr, nullptr, nullptr, TCefRequest(c.link),
                                  TCefHandlerNavtype::LinkClicked, false, Result);
  } catch (const Exception& e) {
    error = e.Message();
  }

  EXPECT_EQ(Result, c.result);
  EXPECT_EQ(Utf8(f.platform.log), Utf8(c.log));
  // Both sides fall back to "(none)", so one comparison covers a missing, an unexpected and a
  // wrong message.
  EXPECT_EQ(Utf16ToUtf8(error.value_or(u"(none)")), Utf16ToUtf8(c.error.value_or(u"(none)")));
  // BeforeBrowse acts only through the platform; no row expects the host to navigate.
  EXPECT_TRUE(f.host.navigated.empty());
}

// Short aliases keep the case rows compact.
constexpr auto W = TPathStyle::Windows;
constexpr auto P = TPathStyle::Posix;

// Windows rows. Web addresses, pages and in-page anchors are left to the browser. A fragment
// naming a program is lower-cased and resolved under the application folder: "#Programs/Setup.exe"
// becomes "c:\shell\programs\setup.exe", which exists, so the launcher starts it. ".exe" links are
// started, other files are opened, and existing folders are explored. A "+" falls back to a space
// unless only the spelling with "+" exists: "Notepad++" with neither present becomes "notepad  ",
// with two spaces.
INSTANTIATE_TEST_SUITE_P(
    Windows, BeforeBrowseTest,
    ::testing::Values(
        TRouteCase{.name = "WebAddress",
                   .style = W,
                   .link = u"http://example.com/a%20b.exe?x=1#setup.exe"},
        TRouteCase{.name = "UpperCaseSchemeIsNoFileLink",
                   .style = W,
                   .link = u"FILE:///C:/Docs/manual.pdf"},
        TRouteCase{.name = "Page", .style = W, .link = u"file:///C:/Content/page.html"},
        TRouteCase{.name = "PageInUpperCase", .style = W, .link = u"file:///C:/Content/Page.HTM"},
        TRouteCase{
            .name = "PageInDottedFolder", .style = W, .link = u"file:///C:/My.Docs/page.html"},
        TRouteCase{
            .name = "AnchorPart2", .style = W, .link = u"file:///C:/Content/page.html#part2"},
        TRouteCase{.name = "AnchorTop", .style = W, .link = u"file:///C:/Content/page.html#top"},
        TRouteCase{
            .name = "AnchorNamedExe", .style = W, .link = u"file:///C:/Content/page.html#exe"},
        TRouteCase{.name = "FragmentNamesProgram",
                   .style = W,
                   .link = u"file:///C:/Content/index.html#Programs/Setup.exe",
                   .files = {u"c:\\shell\\programs\\setup.exe"},
                   .result = true,
                   .log = {Start(kWinLauncher, u"c:\\shell\\programs\\setup.exe")}},
        // Whatever page the link points to; the fragment is decoded and lower-cased too.
        TRouteCase{.name = "FragmentOnAnyPage",
                   .style = W,
                   .link = u"file:///D:/Other/x.pdf#My%20Tools/Run.EXE",
                   .result = true,
                   .log = {Missing(u"c:\\shell\\my tools\\run.exe")}},
        TRouteCase{.name = "ProgramLink",
                   .style = W,
                   .link = u"file:///C:/Tools/Setup.EXE",
                   .files = {u"c:\\tools\\setup.exe"},
                   .result = true,
                   .log = {Start(kWinLauncher, u"c:\\tools\\setup.exe")}},
        TRouteCase{.name = "EmptyFragmentTakesPathRoute",
                   .style = W,
                   .link = u"file:///C:/Content/page.html#",
                   .shellResult = 2,
                   .result = true,
                   .log = {Open(u"c:\\content\\page.html#"),
                           OpenFailed(u"c:\\content\\page.html#", u"File not found")}},
        TRouteCase{.name = "QueryAfterHtmlOpens",
                   .style = W,
                   .link = u"file:///C:/Content/page.html?x=1",
                   .result = true,
                   .log = {Open(u"c:\\content\\page.html?x=1")}},
        TRouteCase{.name = "ShtmlOpens",
                   .style = W,
                   .link = u"file:///C:/Content/page.shtml",
                   .result = true,
                   .log = {Open(u"c:\\content\\page.shtml")}},
        TRouteCase{.name = "DocumentOpens",
                   .style = W,
                   .link = u"file:///C:/Docs/manual.pdf",
                   .result = true,
                   .log = {Open(u"c:\\docs\\manual.pdf")}},
        TRouteCase{.name = "DocumentWithoutApplication",
                   .style = W,
                   .link = u"file:///C:/Docs/manual.pdf",
                   .shellResult = 31,
                   .result = true,
                   .log = {Open(u"c:\\docs\\manual.pdf"),
                           OpenFailed(u"c:\\docs\\manual.pdf", kNoApplication)}},
        TRouteCase{.name = "DocumentUnknownError0",
                   .style = W,
                   .link = u"file:///C:/Docs/manual.pdf",
                   .shellResult = 0,
                   .result = true,
                   .log = {Open(u"c:\\docs\\manual.pdf"),
                           OpenFailed(u"c:\\docs\\manual.pdf", u"Unknown error")}},
        TRouteCase{.name = "DocumentUnknownError4",
                   .style = W,
                   .link = u"file:///C:/Docs/manual.pdf",
                   .shellResult = 4,
                   .result = true,
                   .log = {Open(u"c:\\docs\\manual.pdf"),
                           OpenFailed(u"c:\\docs\\manual.pdf", u"Unknown error")}},
        TRouteCase{.name = "Code32IsAFailure",
                   .style = W,
                   .link = u"file:///C:/Docs/manual.pdf",
                   .shellResult = 32,
                   .result = true,
                   .log = {Open(u"c:\\docs\\manual.pdf"),
                           OpenFailed(u"c:\\docs\\manual.pdf", u"DLL not found")}},
        TRouteCase{.name = "Code33IsSuccess",
                   .style = W,
                   .link = u"file:///C:/Docs/manual.pdf",
                   .shellResult = 33,
                   .result = true,
                   .log = {Open(u"c:\\docs\\manual.pdf")}},
        // Compared as an unsigned number, -1 is far above 32.
        TRouteCase{.name = "NegativeCodeIsSuccess",
                   .style = W,
                   .link = u"file:///C:/Docs/manual.pdf",
                   .shellResult = -1,
                   .result = true,
                   .log = {Open(u"c:\\docs\\manual.pdf")}},
        TRouteCase{.name = "SpaceAndPlusInFileLink",
                   .style = W,
                   .link = u"file:///C:/My%20Dir/a+b.txt",
                   .result = true,
                   .log = {Open(u"c:\\my dir\\a b.txt")}},
        TRouteCase{.name = "Folder",
                   .style = W,
                   .link = u"file:///C:/Docs/",
                   .folders = {u"c:\\docs\\"},
                   .result = true,
                   .log = {Explore(u"c:\\docs\\")}},
        TRouteCase{.name = "DottedFolder",
                   .style = W,
                   .link = u"file:///C:/My.Docs",
                   .folders = {u"c:\\my.docs"},
                   .result = true,
                   .log = {Explore(u"c:\\my.docs")}},
        // The result of "explore" is not looked at.
        TRouteCase{.name = "FolderExploreFails",
                   .style = W,
                   .link = u"file:///C:/Docs/",
                   .folders = {u"c:\\docs\\"},
                   .shellResult = 2,
                   .result = true,
                   .log = {Explore(u"c:\\docs\\")}},
        TRouteCase{.name = "CyrillicFolder",
                   .style = W,
                   .link = u"file:///D:/%D0%9F%D0%B0%D0%BF%D0%BA%D0%B0/",
                   .folders = {u"d:\\папка\\"},
                   .result = true,
                   .log = {Explore(u"d:\\папка\\")}},
        TRouteCase{.name = "FolderNamedExe",
                   .style = W,
                   .link = u"file:///C:/Tools/x.exe",
                   .folders = {u"c:\\tools\\x.exe"},
                   .result = true,
                   .log = {Missing(u"c:\\tools\\x.exe")}},
        // A trailing separator leaves no extension, so it is a folder after all.
        TRouteCase{.name = "FolderNamedExeWithSeparator",
                   .style = W,
                   .link = u"file:///C:/Tools/x.exe/",
                   .folders = {u"c:\\tools\\x.exe\\"},
                   .result = true,
                   .log = {Explore(u"c:\\tools\\x.exe\\")}},
        TRouteCase{.name = "FolderNamedHtml",
                   .style = W,
                   .link = u"file:///C:/Docs/x.html",
                   .folders = {u"c:\\docs\\x.html"}},
        TRouteCase{.name = "MalformedEscapeInWebAddress",
                   .style = W,
                   .link = u"http://example.com/?q=%zz",
                   .error = u"Invalid URL encoded character (%zz) at position 23"},
        // A "+" is a space, unless only the path with the "+" kept names something.
        TRouteCase{.name = "PlusStaysWhenOnlyThatProgramExists",
                   .style = W,
                   .link = u"file:///C:/Tools/Notepad++/npp.exe",
                   .files = {u"c:\\tools\\notepad++\\npp.exe"},
                   .result = true,
                   .log = {Start(kWinLauncher, u"c:\\tools\\notepad++\\npp.exe")}},
        TRouteCase{.name = "PlusStaysInAProgramFragment",
                   .style = W,
                   .link = u"file:///C:/Content/index.html#Programs/Notepad++/npp.exe",
                   .files = {u"c:\\shell\\programs\\notepad++\\npp.exe"},
                   .result = true,
                   .log = {Start(kWinLauncher, u"c:\\shell\\programs\\notepad++\\npp.exe")}},
        TRouteCase{.name = "PlusStaysWhenOnlyThatDocumentExists",
                   .style = W,
                   .link = u"file:///C:/Docs/C++%20Guide.pdf",
                   .files = {u"c:\\docs\\c++ guide.pdf"},
                   .result = true,
                   .log = {Open(u"c:\\docs\\c++ guide.pdf")}},
        TRouteCase{.name = "PlusStaysWhenOnlyThatFolderExists",
                   .style = W,
                   .link = u"file:///C:/Docs/C++/",
                   .folders = {u"c:\\docs\\c++\\"},
                   .result = true,
                   .log = {Explore(u"c:\\docs\\c++\\")}},
        TRouteCase{.name = "PlusIsASpaceWhenThatFileExists",
                   .style = W,
                   .link = u"file:///C:/Docs/Read+Me.txt",
                   .files = {u"c:\\docs\\read me.txt"},
                   .result = true,
                   .log = {Open(u"c:\\docs\\read me.txt")}},
        TRouteCase{.name = "PlusIsASpaceWhenBothExist",
                   .style = W,
                   .link = u"file:///C:/Docs/Read+Me.txt",
                   .files = {u"c:\\docs\\read me.txt", u"c:\\docs\\read+me.txt"},
                   .result = true,
                   .log = {Open(u"c:\\docs\\read me.txt")}},
        TRouteCase{.name = "PlusIsASpaceWhenNeitherExists",
                   .style = W,
                   .link = u"file:///C:/Tools/Notepad++/npp.exe",
                   .result = true,
                   .log = {Missing(u"c:\\tools\\notepad  \\npp.exe")}},
        TRouteCase{.name = "EscapedPlusIsAlwaysAPlus",
                   .style = W,
                   .link = u"file:///C:/Docs/a%2Bb+c.txt",
                   .files = {u"c:\\docs\\a+b c.txt"},
                   .result = true,
                   .log = {Open(u"c:\\docs\\a+b c.txt")}},
        // A NUL names nothing, whatever the part before it names: the program is not started
        // and the system is not asked to open it.
        TRouteCase{
            .name = "NulInAProgramPath",
            .style = W,
            .link = u"file:///C:/Tools/setup.exe%00.pdf",
            .files = {u"c:\\tools\\setup.exe"},
            .result = true,
            .log = {OpenFailed(u"c:\\tools\\setup.exe"s + u'\0' + u".pdf", u"File not found")}},
        TRouteCase{.name = "NulInAProgramTarget",
                   .style = W,
                   .link = u"file:///C:/Tools/setup.exe%00.exe",
                   .files = {u"c:\\tools\\setup.exe"},
                   .result = true,
                   .log = {Missing(u"c:\\tools\\setup.exe"s + u'\0' + u".exe")}},
        TRouteCase{.name = "NulInAProgramFragment",
                   .style = W,
                   .link = u"file:///C:/Content/index.html#setup.exe%00.exe",
                   .files = {u"c:\\shell\\setup.exe"},
                   .result = true,
                   .log = {Missing(u"c:\\shell\\setup.exe"s + u'\0' + u".exe")}},
        TRouteCase{.name = "NulInAFolderPath",
                   .style = W,
                   .link = u"file:///C:/Docs%00/",
                   .folders = {u"c:\\docs"},
                   .result = true,
                   .log = {OpenFailed(u"c:\\docs"s + u'\0' + u"\\", u"File not found")}},
        TRouteCase{.name = "EscapeCutShortInProgramLink",
                   .style = W,
                   .link = u"file:///C:/Tools/Setup.exe%4",
                   .files = {u"c:\\tools\\setup.exe"},
                   .error = u"Error decoding URL style (%XX) encoded string at position 27"}),
    [](const auto& info) { return std::string(info.param.name); });

// POSIX rows. Paths keep "/" separators and their leading slash. A backslash from Windows-style
// content becomes "/": in "setup.exe\readme" the extension ends at it, so the path
// "/media/cd/setup.exe/readme" is opened rather than started. Where realPaths gives a spelling,
// the launcher receives that spelling instead of the lower-cased one.
INSTANTIATE_TEST_SUITE_P(
    Posix, BeforeBrowseTest,
    ::testing::Values(
        TRouteCase{.name = "WebAddress", .style = P, .link = u"https://example.com/setup.exe"},
        TRouteCase{.name = "Page", .style = P, .link = u"file:///media/cd/Content/page.html"},
        TRouteCase{
            .name = "PageInUpperCase", .style = P, .link = u"file:///media/cd/Content/Page.HTM"},
        TRouteCase{
            .name = "AnchorPart2", .style = P, .link = u"file:///media/cd/Content/page.html#part2"},
        // The launcher gets the real spelling; the check used the lower-cased path.
        TRouteCase{
            .name = "FragmentNamesProgram",
            .style = P,
            .link = u"file:///media/cd/Content/index.html#Programs/Setup.exe",
            .files = {u"/opt/shell/programs/setup.exe"},
            .result = true,
            .log = {Start(kPosixLauncher, u"/opt/shell/Programs/Setup.exe")},
            .realPaths = {{u"/opt/shell/programs/setup.exe", u"/opt/shell/Programs/Setup.exe"}}},
        // Content written for Windows: backslashes become the native separator.
        TRouteCase{.name = "FragmentWithBackslashes",
                   .style = P,
                   .link = u"file:///media/cd/Content/index.html#Programs\\Setup.exe",
                   .files = {u"/opt/shell/programs/setup.exe"},
                   .result = true,
                   .log = {Start(kPosixLauncher, u"/opt/shell/programs/setup.exe")}},
        TRouteCase{.name = "ProgramLinkKeepsLeadingSlash",
                   .style = P,
                   .link = u"file:///media/cd/Tools/Setup.EXE",
                   .result = true,
                   .log = {Missing(u"/media/cd/tools/setup.exe")}},
        TRouteCase{.name = "EmptyFragmentTakesPathRoute",
                   .style = P,
                   .link = u"file:///media/cd/page.html#",
                   .shellResult = 2,
                   .result = true,
                   .log = {Open(u"/media/cd/page.html#"),
                           OpenFailed(u"/media/cd/page.html#", u"File not found")}},
        TRouteCase{.name = "DocumentWithoutApplication",
                   .style = P,
                   .link = u"file:///home/u/Manual.pdf",
                   .shellResult = 31,
                   .result = true,
                   .log = {Open(u"/home/u/manual.pdf"),
                           OpenFailed(u"/home/u/manual.pdf", kNoApplication)}},
        TRouteCase{.name = "BackslashEndsTheExtension",
                   .style = P,
                   .link = u"file:///media/cd/setup.exe\\readme",
                   .result = true,
                   .log = {Open(u"/media/cd/setup.exe/readme")}},
        TRouteCase{.name = "Folder",
                   .style = P,
                   .link = u"file:///media/cd/Docs/",
                   .folders = {u"/media/cd/docs/"},
                   .result = true,
                   .log = {Explore(u"/media/cd/docs/")}},
        TRouteCase{.name = "DottedFolder",
                   .style = P,
                   .link = u"file:///media/cd/My.Docs",
                   .folders = {u"/media/cd/my.docs"},
                   .result = true,
                   .log = {Explore(u"/media/cd/my.docs")}},
        TRouteCase{.name = "FolderNamedExe",
                   .style = P,
                   .link = u"file:///media/cd/x.exe",
                   .folders = {u"/media/cd/x.exe"},
                   .result = true,
                   .log = {Missing(u"/media/cd/x.exe")}},
        TRouteCase{.name = "FolderNamedHtml",
                   .style = P,
                   .link = u"file:///media/cd/x.html",
                   .folders = {u"/media/cd/x.html"}},
        TRouteCase{.name = "MalformedEscapeInWebAddress",
                   .style = P,
                   .link = u"http://example.com/%",
                   .error = u"Error decoding URL style (%XX) encoded string at position 20"}),
    [](const auto& info) { return std::string(info.param.name); });

// A folder whose own path holds a "\" (a byte of its name on POSIX; the engine's URL has it as
// %5C): a direct link into the folder keeps it, while a "\" of the link's own part, or of a path
// outside the folder, is still a separator.
TEST(BeforeBrowseFolderTest, BackslashInTheFoldersOwnPathIsPartOfItsName) {
  // Expected launcher target for one link; every case ends in a start.
  struct TCase {
    const char* name;
    TString link;
    TString started;
  };
  // The application folder is "/media/x\y/". A backslash inside that folder's own path survives
  // even in other case, as with "X%5CY". Under "x%5Cz", which lies outside the folder, the
  // backslash becomes a separator, giving "/media/x/z/demo.exe".
  const TCase cases[] = {
      {"DirectProgramLink", u"file:///media/x%5Cy/Programs/Demo.exe",
       u"/media/x\\y/programs/demo.exe"},
      {"BackslashOfTheLinkIsASeparator", u"file:///media/x%5Cy/Programs%5CDemo.exe",
       u"/media/x\\y/programs/demo.exe"},
      {"FolderInOtherCase", u"file:///media/X%5CY/programs/demo.exe",
       u"/media/x\\y/programs/demo.exe"},
      {"FragmentLink", u"file:///media/x%5Cy/Content/index.html#Programs%5CDemo.exe",
       u"/media/x\\y/programs/demo.exe"},
      {"OutsideTheFolder", u"file:///media/x%5Cz/Demo.exe", u"/media/x/z/demo.exe"},
  };
  // A fresh fixture per case, so each log holds only its own start.
  for (const TCase& c : cases) {
    TNavigationFixture f(TPathStyle::Posix);
    // Overrides the folder the constructor set; the launcher path below lies under this new
    // folder.
    f.platform.appDir = u"/media/x\\y/";
    const TString launcher = u"/media/x\\y/AutoPlay/Programs/TeskLauncher.exe";
    // Replaces the whole set, dropping the launcher added by the constructor, so only the launcher
    // under the backslash folder can be found.
    f.platform.files = {launcher, u"/media/x\\y/programs/demo.exe", u"/media/x/z/demo.exe"};
    // ProcessLink is called directly and returns true when the router takes the link over.
    EXPECT_TRUE(f.router.ProcessLink(c.link)) << c.name;
    EXPECT_EQ(Utf8(f.platform.log), Utf8({Start(launcher, c.started)})) << c.name;
  }
}

// A web address with the Other navigation type and true for the flag: no shell call is made, and a
// Result that starts true keeps that value.
TEST(BeforeBrowseResultTest, IsLeftUntouchedWhenTheBrowserNavigates) {
  TNavigationFixture f(TPathStyle::Windows);
  bool Result = true;
  f.router.ChromiumBeforeBrowse(nullptr, nullptr, nullptr, TCefRequest(u"http://example.com/"),
                                TCefHandlerNavtype::Other, true, Result);
  EXPECT_TRUE(Result);
  EXPECT_TRUE(f.platform.log.empty());
}

// Decoding errors are thrown as distinct types: an invalid escape as EConvertError through
// ChromiumBeforeBrowse, and an escape cut short as EWebBrokerException through ProcessLink.
TEST(BeforeBrowseResultTest, DecodingFailureKeepsItsType) {
  TNavigationFixture f(TPathStyle::Windows);
  bool Result = false;
  EXPECT_THROW(f.router.ChromiumBeforeBrowse(nullptr, nullptr, nullptr, TCefRequest(u"a%zz"),
                                             TCefHandlerNavtype::LinkClicked, false, Result),
               EConvertError);
  EXPECT_THROW(f.router.ProcessLink(u"file:///C:/a%"), EWebBrokerException);
  // The throw leaves Result at its starting value of false.
  EXPECT_FALSE(Result);
}

// One popup row; the log and navigated fields default to empty, meaning the router makes no shell
// call and no host navigation.
struct TPopupCase {
  const char* name;
  TString url = {};
  std::intptr_t shellResult = 42;
  std::vector<TString> log = {};
  std::vector<TString> navigated = {};
};
// Names the case in test output instead of dumping its bytes.
void PrintTo(const TPopupCase& c, std::ostream* os) {
  *os << c.name;
}

class BeforePopupTest : public ::testing::TestWithParam<TPopupCase> {};

// Each popup is handled without creating a window. Result always ends true and the URL argument is
// left unchanged. Lower-case file: URLs go to the host undecoded; every other URL, including an
// upper-case "FILE:" scheme, goes to the shell "open" as given. No error entry is logged whatever
// code the shell returns.
TEST_P(BeforePopupTest, NeverMakesAWindow) {
  const TPopupCase& c = GetParam();
  TNavigationFixture f(TPathStyle::Windows);
  f.platform.shellResult = c.shellResult;
  // Default features and window info; the client pointer starts null.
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

// A malformed escape or an empty URL is handed on untouched, and shell codes 0, 2, 5 and 31 add no
// error entry after the Open.
INSTANTIATE_TEST_SUITE_P(
    Cases, BeforePopupTest,
    ::testing::Values(
        TPopupCase{.name = "LocalPage",
                   .url = u"file:///C:/Content/help.html",
                   .navigated = {u"file:///C:/Content/help.html"}},
        // Not decoded: a malformed escape does not fail, and the URL goes on as given.
        TPopupCase{.name = "LocalUrlUndecoded",
                   .url = u"file:///C:/Content/My%20Help.html#a%zz",
                   .navigated = {u"file:///C:/Content/My%20Help.html#a%zz"}},
        TPopupCase{.name = "LocalProgramLoadsToo",
                   .url = u"file:///C:/Tools/Setup.exe",
                   .navigated = {u"file:///C:/Tools/Setup.exe"}},
        TPopupCase{.name = "WebAddress",
                   .url = u"http://example.com/a%20b",
                   .log = {Open(u"http://example.com/a%20b")}},
        TPopupCase{.name = "WebAddressOpenFails",
                   .url = u"http://example.com/%zz",
                   .shellResult = 2,
                   .log = {Open(u"http://example.com/%zz")}},
        TPopupCase{.name = "Mailto",
                   .url = u"mailto:someone@example.com?subject=%D0%9F",
                   .shellResult = 31,
                   .log = {Open(u"mailto:someone@example.com?subject=%D0%9F")}},
        TPopupCase{.name = "EmptyUrl", .url = u"", .shellResult = 0, .log = {Open(u"")}},
        TPopupCase{.name = "UpperCaseScheme",
                   .url = u"FILE:///C:/Content/help.html",
                   .shellResult = 5,
                   .log = {Open(u"FILE:///C:/Content/help.html")}}),
    [](const auto& info) { return std::string(info.param.name); });

// Codes 0 through 32 are the range that BeforeBrowse treats as failure; each listed code has its
// own text and every other code in the range gets "Unknown error".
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
  // The bound includes 32, the highest code counted as a failure (the Code32IsAFailure row), and
  // 0, which DocumentUnknownError0 expects to read as unknown.
  for (std::intptr_t code = 0; code <= 32; ++code) {
    const auto it = known.find(code);
    const std::u16string_view expected = it == known.end() ? u"Unknown error" : it->second;
    // Streaming the code into the message names the failing code, since a loop reports every
    // mismatch under the same line.
    EXPECT_EQ(Utf16ToUtf8(ShellErrorText(code)), Utf16ToUtf8(expected)) << code;
  }
}

}  // namespace
}  // namespace shell
