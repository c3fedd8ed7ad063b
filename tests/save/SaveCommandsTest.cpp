/*
 * Tests the "save as" path from a right-click to a file copy. ChromiumBeforeMenu decides whether
 * the shell's own menu opens, and decodes a file link into the global SelectedObjectPath.
 * actSaveAsUpdate enables the item when that path is not empty. actSaveAsExecute checks that the
 * path is an existing file, opens a dialog made by the factory, copies through ShellFileOperation,
 * and empties the path. Fakes record each step: the menu records its popups, the dialogs record
 * into a shared script, and the platform records its log and its known files and folders.
 * SelectedObjectPath outlives each test, so every test ends by clearing it.
 */
#include <gtest/gtest.h>

#include <optional>
#include <thread>

#include "links/LinkDecoding.h"
#include "save/SaveCommands.h"
#include "save/SelectedObject.h"
#include "support/FakePlatform.h"

namespace shell {
namespace {

using namespace std::string_literals;

// Records where it opened and whether its item was enabled as it opened.
class TRecordingMenu : public IPopupMenu {
 public:
  // Must be set before Popup runs, since Popup reads the item's state at the moment the menu
  // opens.
  const TSaveCommands* commands = nullptr;
  struct TPopup {
    int x, y;
    bool itemEnabled;
  };
  std::vector<TPopup> popups;
  // Records whether the item was enabled as the menu opened, not later.
  void Popup(int x, int y) override { popups.push_back({x, y, commands->actSaveAsUpdate()}); }
};

// What the dialogs of a test were asked and how they answer.
struct TDialogScript {
  bool confirm = true;
  TString chosen = u"d:\\saved\\file.pdf";
  bool throwInExecute = false;
  int created = 0;
  int released = 0;
  std::vector<TString> proposedNames;
  // One entry per dialog. SetFileName adds an empty entry when no SetFolder came first, so
  // SetFolder, when it is called, must come before SetFileName.
  std::vector<TString> folders;  // the first folder of each dialog; empty when none was given
};

class TRecordingDialog : public ISaveDialog {
 public:
  // Counting creations and destructions shows that each dialog is released, even when Execute
  // throws.
  explicit TRecordingDialog(TDialogScript& script) : script_(script) { ++script_.created; }
  ~TRecordingDialog() override { ++script_.released; }
  void SetFileName(const TString& fileName) override {
    script_.proposedNames.push_back(fileName);
    if (script_.folders.size() < script_.proposedNames.size()) script_.folders.emplace_back();
  }
  void SetFolder(const TString& folder) override { script_.folders.push_back(folder); }
  bool Execute() override {
    if (script_.throwInExecute) throw Exception(u"dialog failed");
    return script_.confirm;
  }
  TString FileName() const override { return script_.chosen; }

 private:
  TDialogScript& script_;
};

class TThrowingCopyPlatform : public testing::TFakePlatform {
 public:
  int ShellFileOperation(const TFileOperationRequest& request) override {
    // The base call logs the request before the throw, so the log shows that the copy was
    // attempted.
    TFakePlatform::ShellFileOperation(request);
    throw Exception(u"copy failed");
  }
};

class SaveCommandsTest : public ::testing::Test {
 protected:
  // Set here because the menu and the commands refer to each other. commands_ is declared after
  // the platform, menu and script it takes.
  SaveCommandsTest() { menu_.commands = &commands_; }
  // Keeps one test's path from reaching the next.
  ~SaveCommandsTest() override { FinalizeSelectedObjectPath(); }

  // A right-click at (120, 340) with the given link text; gives Result.
  bool RightClick(std::optional<std::u16string> link) {
    TCefMenuInfo info;
    info.X = 120;
    info.Y = 340;
    // Points into the optional's buffer, which lives until ChromiumBeforeMenu returns.
    if (link) info.LinkUrl = {link->c_str(), link->size()};
    bool result = false;
    commands_.ChromiumBeforeMenu(nullptr, nullptr, info, result);
    return result;
  }

  testing::TFakePlatform platform_;
  TRecordingMenu menu_;
  TDialogScript dialogs_;
  // Each call builds a fresh dialog tied to this test's script.
  TSaveCommands commands_{platform_, menu_,
                          [this] { return std::make_unique<TRecordingDialog>(dialogs_); }};
};

struct TMenuCase {
  const char* name;
  std::optional<std::u16string> link = {};  // nullopt: no link under the pointer
  bool ownMenu;                             // the shell's menu opens and Result is true
  TString path = {};                        // SelectedObjectPath afterwards
};
void PrintTo(const TMenuCase& c, std::ostream* os) {
  *os << c.name;
}

class MenuDecisionTest : public SaveCommandsTest,
                         public ::testing::WithParamInterface<TMenuCase> {};

TEST_P(MenuDecisionTest, DecidesTheMenuAndSetsTheSelectedPath) {
  const TMenuCase& c = GetParam();
  // A stale value beforehand shows that every right-click replaces the path, including with empty.
  SelectedObjectPath = u"c:\\left\\from\\before.txt";
  EXPECT_EQ(RightClick(c.link), c.ownMenu);
  EXPECT_EQ(SelectedObjectPath, c.path);
  if (c.ownMenu) {
    ASSERT_EQ(menu_.popups.size(), 1u);
    EXPECT_EQ(menu_.popups[0].x, 120);
    EXPECT_EQ(menu_.popups[0].y, 340);
    EXPECT_EQ(menu_.popups[0].itemEnabled, !c.path.empty());
  } else {
    EXPECT_TRUE(menu_.popups.empty());
  }
  EXPECT_EQ(commands_.actSaveAsUpdate(), !c.path.empty());
  // Deciding the menu must neither touch the platform nor open a dialog.
  EXPECT_TRUE(platform_.log.empty());
  EXPECT_EQ(dialogs_.created, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Links, MenuDecisionTest,
    ::testing::Values(
        TMenuCase{.name = "Background", .link = std::nullopt, .ownMenu = false, .path = u""},
        TMenuCase{.name = "EmptyLinkText", .link = u"", .ownMenu = false, .path = u""},
        TMenuCase{
            .name = "WebLink", .link = u"http://example.com/a.pdf", .ownMenu = false, .path = u""},
        TMenuCase{.name = "MailLink", .link = u"mailto:a@b.c", .ownMenu = false, .path = u""},
        TMenuCase{
            .name = "UpperCaseScheme", .link = u"FILE:///C:/a.txt", .ownMenu = false, .path = u""},
        TMenuCase{.name = "FileLinkInsideAQuery",
                  .link = u"https://x.org/?u=file:///C:/a.txt",
                  .ownMenu = false,
                  .path = u""},
        TMenuCase{.name = "LocalFile",
                  .link = u"file:///C:/Docs/Annual%20Report.PDF",
                  .ownMenu = true,
                  .path = u"c:\\docs\\annual report.pdf"},
        TMenuCase{.name = "FragmentStays",
                  .link = u"file:///C:/Docs/Guide.pdf#page=3",
                  .ownMenu = true,
                  .path = u"c:\\docs\\guide.pdf#page=3"},
        TMenuCase{.name = "QueryStays",
                  .link = u"file:///C:/Docs/a.txt?x=1",
                  .ownMenu = true,
                  .path = u"c:\\docs\\a.txt?x=1"},
        TMenuCase{
            .name = "Folder", .link = u"file:///C:/Docs/", .ownMenu = true, .path = u"c:\\docs\\"},
        TMenuCase{
            .name = "NothingAfterTheScheme", .link = u"file:///", .ownMenu = true, .path = u""},
        TMenuCase{.name = "ServerShareStaysRelative",
                  .link = u"file://server/share/a.txt",
                  .ownMenu = true,
                  .path = u"server\\share\\a.txt"},
        TMenuCase{.name = "TextEndsAtTheFirstNul",
                  .link = u"file:///C:/a.txt\0http://x"s,
                  .ownMenu = true,
                  .path = u"c:\\a.txt"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SaveCommandsTest, LinkLengthIsNotUsed) {
  const std::u16string link = u"file:///C:/Docs/a.txt";
  TCefMenuInfo info;
  // Length 3 is ignored: the text is read up to its NUL, so the whole path is decoded.
  info.LinkUrl = {link.c_str(), 3};  // shorter than the text up to its NUL
  bool result = false;
  commands_.ChromiumBeforeMenu(nullptr, nullptr, info, result);
  EXPECT_TRUE(result);
  EXPECT_EQ(SelectedObjectPath, u"c:\\docs\\a.txt");
}

TEST_F(SaveCommandsTest, DecodingFailureLeavesResultFalseAndThePathEmpty) {
  // A decoding error propagates. Each failure leaves the path empty, even though it held a value
  // before, and the menu does not open.
  SelectedObjectPath = u"c:\\before.txt";
  EXPECT_THROW(RightClick(u"file:///C:/a%zz.txt"), EConvertError);
  EXPECT_TRUE(SelectedObjectPath.empty());
  EXPECT_THROW(RightClick(u"http://x/%4"), EWebBrokerException);
  EXPECT_TRUE(SelectedObjectPath.empty());
  EXPECT_TRUE(menu_.popups.empty());
  bool result = false;
  TCefMenuInfo info;
  const std::u16string link = u"file:///C:/a%";
  info.LinkUrl = {link.c_str(), link.size()};
  EXPECT_ANY_THROW(commands_.ChromiumBeforeMenu(nullptr, nullptr, info, result));
  // Result stays false when decoding throws.
  EXPECT_FALSE(result);
}

TEST_F(SaveCommandsTest, ChosenItemCopiesTheFileToTheChosenTarget) {
  platform_.files.insert(u"c:\\docs\\annual report.pdf");
  ASSERT_TRUE(RightClick(u"file:///C:/Docs/Annual%20Report.PDF"));
  commands_.actSaveAsExecute();
  EXPECT_EQ(dialogs_.created, 1);
  EXPECT_EQ(dialogs_.released, 1);
  // The name proposed is the path's last component.
  EXPECT_EQ(dialogs_.proposedNames, std::vector<TString>{u"annual report.pdf"});
  // One request: copy, no owner, no flags, one source closed by NUL and NUL, the chosen target.
  EXPECT_EQ(platform_.log, std::vector<TString>{u"fileop|0|copy|0|d:\\saved\\file.pdf"});
  ASSERT_EQ(platform_.fileOperationFrom.size(), 1u);
  EXPECT_EQ(platform_.fileOperationFrom[0], u"c:\\docs\\annual report.pdf\0\0"s);
  EXPECT_TRUE(SelectedObjectPath.empty());
  EXPECT_FALSE(commands_.actSaveAsUpdate());
}

TEST_F(SaveCommandsTest, FailedOrDeclinedCopyStillEmptiesThePath) {
  platform_.files.insert(u"c:\\a.txt");
  // The platform's nonzero result is not reported as an error: the path is still emptied, and only
  // the copy is logged.
  platform_.fileOperationResult = 1223;
  SelectedObjectPath = u"c:\\a.txt";
  commands_.actSaveAsExecute();
  EXPECT_EQ(platform_.log.size(), 1u);  // nothing shown of its own
  EXPECT_TRUE(SelectedObjectPath.empty());
}

struct TNotFoundCase {
  const char* name;
  std::u16string link = {};
  TString path = {};
};
void PrintTo(const TNotFoundCase& c, std::ostream* os) {
  *os << c.name;
}

class SaveNotFoundTest : public SaveCommandsTest,
                         public ::testing::WithParamInterface<TNotFoundCase> {};

TEST_P(SaveNotFoundTest, ReportsTheFileAsNotFoundAndKeepsThePath) {
  const TNotFoundCase& c = GetParam();
  // Folders are known with and without the trailing backslash, so the Folder cases fail for not
  // being a file, not for being missing.
  platform_.files.insert(u"c:\\docs\\guide.pdf");
  platform_.folders.insert(u"c:\\docs\\");
  platform_.folders.insert(u"c:\\docs");
  ASSERT_TRUE(RightClick(c.link));
  try {
    commands_.actSaveAsExecute();
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    // The message quotes the path exactly as decoded.
    EXPECT_EQ(e.Message(), u"Файл \"" + c.path + u"\" не найден");
  }
  EXPECT_EQ(dialogs_.created, 0);
  EXPECT_TRUE(platform_.log.empty());
  // A not-found error leaves the path in place.
  EXPECT_EQ(SelectedObjectPath, c.path);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, SaveNotFoundTest,
    ::testing::Values(
        TNotFoundCase{.name = "Fragment",
                      .link = u"file:///C:/Docs/Guide.pdf#page=3",
                      .path = u"c:\\docs\\guide.pdf#page=3"},
        TNotFoundCase{.name = "Folder", .link = u"file:///C:/Docs/", .path = u"c:\\docs\\"},
        TNotFoundCase{
            .name = "FolderWithoutSlash", .link = u"file:///C:/Docs", .path = u"c:\\docs"},
        TNotFoundCase{.name = "Vanished",
                      .link = u"file:///C:/Docs/gone.pdf",
                      .path = u"c:\\docs\\gone.pdf"}),
    [](const auto& info) { return std::string(info.param.name); });

// The save command reads a "+" of the link as a click on it does.
TEST_F(SaveCommandsTest, PlusIsKeptOnlyWhenThatPathAloneExists) {
  struct TPlusCase {
    const char* name;
    std::u16string link = {};
    std::vector<TString> files = {};
    TString path = {};
  };
  // A "+" is read as a space unless only the "+" spelling exists. When both exist the space wins,
  // and when neither exists every "+" becomes a space: "C++.pdf" gives "c  .pdf".
  const TPlusCase cases[] = {
      {.name = "OnlyPlusExists",
       .link = u"file:///C:/Docs/C++%20Guide.pdf",
       .files = {u"c:\\docs\\c++ guide.pdf"},
       .path = u"c:\\docs\\c++ guide.pdf"},
      {.name = "OnlySpaceExists",
       .link = u"file:///C:/Docs/Read+Me.txt",
       .files = {u"c:\\docs\\read me.txt"},
       .path = u"c:\\docs\\read me.txt"},
      {.name = "BothExist",
       .link = u"file:///C:/Docs/Read+Me.txt",
       .files = {u"c:\\docs\\read me.txt", u"c:\\docs\\read+me.txt"},
       .path = u"c:\\docs\\read me.txt"},
      {.name = "NeitherExists", .link = u"file:///C:/Docs/C++.pdf", .path = u"c:\\docs\\c  .pdf"},
  };
  for (const TPlusCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts with only its own files known.
    platform_.files = {c.files.begin(), c.files.end()};
    ASSERT_TRUE(RightClick(c.link));
    EXPECT_EQ(Utf16ToUtf8(SelectedObjectPath), Utf16ToUtf8(c.path));
  }
  // The chosen reading is the one copied and proposed.
  platform_.files = {u"c:\\docs\\c++ guide.pdf"};
  ASSERT_TRUE(RightClick(u"file:///C:/Docs/C++%20Guide.pdf"));
  commands_.actSaveAsExecute();
  ASSERT_EQ(dialogs_.proposedNames.size(), 1u);
  EXPECT_EQ(dialogs_.proposedNames[0], u"c++ guide.pdf");
  ASSERT_EQ(platform_.fileOperationFrom.size(), 1u);
  EXPECT_EQ(platform_.fileOperationFrom[0], u"c:\\docs\\c++ guide.pdf"s + u'\0' + u'\0');
}

// A NUL in the link names nothing, even for a platform that would find the part before it.
TEST_F(SaveCommandsTest, PathWithNulIsAFileThatDoesNotExist) {
  // The fake then finds "setup.exe" even when the name goes on past a NUL. The NUL must still make
  // the save fail.
  platform_.cutAtNul = true;
  platform_.files.insert(u"c:\\docs\\setup.exe");
  ASSERT_TRUE(RightClick(u"file:///C:/Docs/setup.exe%00.pdf"));
  // The NUL decoded from %00 stays in the path, so the path has three parts.
  const TString path = u"c:\\docs\\setup.exe"s + u'\0' + u".pdf";
  EXPECT_EQ(SelectedObjectPath, path);
  try {
    commands_.actSaveAsExecute();
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Файл \"" + path + u"\" не найден");
  }
  EXPECT_EQ(dialogs_.created, 0);
  EXPECT_TRUE(platform_.log.empty());
}

TEST_F(SaveCommandsTest, CancelledDialogCopiesNothingAndEmptiesThePath) {
  platform_.files.insert(u"c:\\a.txt");
  dialogs_.confirm = false;
  ASSERT_TRUE(RightClick(u"file:///C:/a.txt"));
  // A cancelled dialog copies nothing, yet is released and empties the path.
  commands_.actSaveAsExecute();
  EXPECT_EQ(dialogs_.created, 1);
  EXPECT_EQ(dialogs_.released, 1);
  EXPECT_TRUE(platform_.log.empty());
  EXPECT_TRUE(SelectedObjectPath.empty());
}

TEST_F(SaveCommandsTest, DialogErrorKeepsThePathAndReleasesTheDialog) {
  platform_.files.insert(u"c:\\a.txt");
  dialogs_.throwInExecute = true;
  SelectedObjectPath = u"c:\\a.txt";
  // The dialog's exception escapes, the dialog is still released, and the path is kept.
  EXPECT_THROW(commands_.actSaveAsExecute(), Exception);
  EXPECT_EQ(dialogs_.released, 1);
  EXPECT_TRUE(platform_.log.empty());
  EXPECT_EQ(SelectedObjectPath, u"c:\\a.txt");
}

// Needs a platform whose copy throws, so it builds its own commands. With no fixture, it clears
// the path itself at the end.
TEST(SaveCommandsCopyErrorTest, CopyErrorKeepsThePathAndReleasesTheDialog) {
  TThrowingCopyPlatform platform;
  platform.files.insert(u"c:\\a.txt");
  TRecordingMenu menu;
  TDialogScript dialogs;
  TSaveCommands commands(platform, menu,
                         [&dialogs] { return std::make_unique<TRecordingDialog>(dialogs); });
  SelectedObjectPath = u"c:\\a.txt";
  try {
    commands.actSaveAsExecute();
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"copy failed");
  }
  EXPECT_EQ(dialogs.created, 1);
  EXPECT_EQ(dialogs.released, 1);
  // One log entry: the copy was asked for before it threw.
  EXPECT_EQ(platform.log.size(), 1u);
  EXPECT_EQ(SelectedObjectPath, u"c:\\a.txt");
  FinalizeSelectedObjectPath();
}

TEST_F(SaveCommandsTest, DismissedMenuKeepsThePathUntilTheNextRightClick) {
  ASSERT_TRUE(RightClick(u"file:///C:/a.txt"));
  // Dismissing the menu changes nothing, so the item stays enabled.
  EXPECT_EQ(SelectedObjectPath, u"c:\\a.txt");  // nothing chosen: the path stays
  EXPECT_TRUE(commands_.actSaveAsUpdate());
  // A background right-click clears the path that a dismissed menu left behind.
  EXPECT_FALSE(RightClick(std::nullopt));  // the page background
  EXPECT_TRUE(SelectedObjectPath.empty());
  EXPECT_FALSE(commands_.actSaveAsUpdate());
}

TEST_F(SaveCommandsTest, ProcessEndEmptiesThePath) {
  ASSERT_TRUE(RightClick(u"file:///C:/a.txt"));
  FinalizeSelectedObjectPath();
  EXPECT_TRUE(SelectedObjectPath.empty());
}

TEST_F(SaveCommandsTest, PosixStyleKeepsTheRootAndProposesTheLastComponent) {
  platform_.style = TPathStyle::Posix;
  platform_.files.insert(u"/media/disc/docs/annual report.pdf");
  // Posix style keeps the leading "/" and still lower-cases the path.
  ASSERT_TRUE(RightClick(u"file:///media/disc/Docs/Annual%20Report.PDF"));
  EXPECT_EQ(SelectedObjectPath, u"/media/disc/docs/annual report.pdf");
  commands_.actSaveAsExecute();
  EXPECT_EQ(dialogs_.proposedNames, std::vector<TString>{u"annual report.pdf"});
  EXPECT_EQ(platform_.fileOperationFrom[0], u"/media/disc/docs/annual report.pdf\0\0"s);
}

// The dialog opens in the user's Downloads folder, then where the last save of the run went, and
// never on the medium, though the user saved there once.
TEST(SaveFolderFlowTest, FirstFolderIsDownloadsThenTheLastSaveAndNeverTheMedium) {
  testing::TFakePlatform platform;
  platform.style = TPathStyle::Posix;
  platform.appDir = u"/media/cd/";
  platform.files.insert(u"/media/cd/docs/a.pdf");
  platform.folders.insert({u"/home/u", u"/home/u/Downloads", u"/home/u/work", u"/media/cd/docs"});
  TRecordingMenu menu;
  TDialogScript script;
  TSaveCommands commands(
      platform, menu, [&] { return std::make_unique<TRecordingDialog>(script); },
      [] {
        // Downloads is among the known folders; Documents is not.
        return TSaveFolderPlaces{.Downloads = u"/home/u/Downloads",
                                 .Documents = u"/home/u/Documents",
                                 .Home = u"/home/u"};
      });
  menu.commands = &commands;
  const auto save = [&](const TString& chosen) {
    script.chosen = chosen;
    SelectedObjectPath = u"/media/cd/docs/a.pdf";
    commands.actSaveAsExecute();
  };
  save(u"/home/u/work/a.pdf");
  save(u"/media/cd/docs/a.pdf");  // the user picked the medium itself
  save(u"/home/u/work/b.pdf");
  script.confirm = false;
  save(u"/tmp/c.pdf");  // cancelled: not a folder used
  save(u"/tmp/c.pdf");
  EXPECT_EQ(script.folders,
            (std::vector<TString>{u"/home/u/Downloads", u"/home/u/work", u"/home/u/Downloads",
                                  u"/home/u/work", u"/home/u/work"}));
  FinalizeSelectedObjectPath();
}

// A download link or the engine menu's "Save ..." item: the same save as the menu's item, with
// the page's name for the file made a plain file name.
TEST_F(SaveCommandsTest, SaveLinkIsTheMenusSaveWithTheProposedName) {
  platform_.files.insert(u"c:\\docs\\annual report.pdf");
  commands_.SaveLink(u"file:///C:/Docs/Annual%20Report.PDF", u"../Отчёт 2024.pdf");
  // " .. " leaves no plain name, so the path's own last component is proposed instead, as with the
  // menu's item.
  commands_.SaveLink(u"file:///C:/Docs/Annual%20Report.PDF", u" .. ");
  EXPECT_EQ(dialogs_.proposedNames,
            (std::vector<TString>{u"Отчёт 2024.pdf", u"annual report.pdf"}));
  EXPECT_EQ(platform_.log, (std::vector<TString>{u"fileop|0|copy|0|d:\\saved\\file.pdf",
                                                 u"fileop|0|copy|0|d:\\saved\\file.pdf"}));
  EXPECT_TRUE(SelectedObjectPath.empty());
  // A web address saves nothing; a missing file is reported as the menu's save reports it.
  commands_.SaveLink(u"http://example.com/a.pdf", u"a.pdf");
  // The web address opens no dialog.
  EXPECT_EQ(dialogs_.created, 2);
  // A missing file throws before any dialog opens, and leaves the decoded path set.
  EXPECT_THROW(commands_.SaveLink(u"file:///C:/Docs/gone.pdf", u""), Exception);
  EXPECT_EQ(SelectedObjectPath, u"c:\\docs\\gone.pdf");
  EXPECT_EQ(dialogs_.created, 2);
}

TEST(ProposedFileNameTest, KeepsAPlainFileName) {
  // Only the text after the last "/" or "\" is kept. Spaces and dots are trimmed from both ends,
  // and control characters such as tab and DEL are dropped, so ".." becomes empty.
  const std::pair<TString, TString> cases[] = {
      {u"Руководство.txt", u"Руководство.txt"},
      {u"a/b\\c.txt", u"c.txt"},
      {u"../../etc/passwd", u"passwd"},
      {u" name.txt. ", u"name.txt"},
      {u"a\tb\x7F.txt", u"ab.txt"},
      {u"..", u""},
      {u"", u""},
  };
  for (const auto& [name, plain] : cases)
    EXPECT_EQ(Utf16ToUtf8(ProposedFileName(name)), Utf16ToUtf8(plain)) << Utf16ToUtf8(name);
}

TEST(ExtractFileNameTest, TakesEverythingAfterTheLastDelimiter) {
  // Windows style also splits at ":" ("c:file.txt" gives "file.txt"). Posix style splits only at
  // "/", so "c:\\x.txt" stays whole and "a:b.txt" keeps its colon.
  const struct {
    TString path;
    TPathStyle style;
    TString name;
  } cases[] = {
      {u"c:\\docs\\annual report.pdf", TPathStyle::Windows, u"annual report.pdf"},
      {u"c:file.txt", TPathStyle::Windows, u"file.txt"},
      {u"server\\share\\a.txt", TPathStyle::Windows, u"a.txt"},
      {u"c:\\docs\\", TPathStyle::Windows, u""},
      {u"c:\\docs\\guide.pdf#page=3", TPathStyle::Windows, u"guide.pdf#page=3"},
      {u"a.txt", TPathStyle::Windows, u"a.txt"},
      {u"/home/u/a:b.txt", TPathStyle::Posix, u"a:b.txt"},
      {u"/home/u/", TPathStyle::Posix, u""},
      {u"c:\\x.txt", TPathStyle::Posix, u"c:\\x.txt"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ExtractFileName(c.path, c.style), c.name) << Utf16ToUtf8(c.path);
}

#ifdef SHELL_ASSERTS
// SelectedObjectPath is the GUI thread's: touching it from another thread fails the check.
TEST(SelectedObjectDeathTest, AnotherThreadFailsThePrecondition) {
  // The threadsafe style is set because the statement under test starts a thread.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Finalizing from a thread other than the GUI thread must abort with a message that contains
  // "GUI thread only".
  EXPECT_DEATH(std::thread(FinalizeSelectedObjectPath).join(), "GUI thread only");
}
#endif

}  // namespace
}  // namespace shell
