// Files, folders and their real spelling, on a real tree in a temporary folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/PlatformCases.h"
#include "platform/TempFolder.h"
#include "platform/posix/PosixPlatform.h"

namespace shell {
namespace {

using testing::TTempFolder;

enum class TKind { Missing, File, Folder };

struct TPathCase {
  const char16_t* path;  // below the tree, as the shell builds it
  TKind kind;
  const char16_t* real;  // below the tree; nullptr: RealPath gives the path back unchanged
};

class PosixPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tree.Write("Content/Index.HTML");
    tree.Write("Content/Page.htm");
    tree.MakeFolder("Docs/My.Docs");
    tree.MakeFolder("Tools/x.exe");
    tree.Write("Tools/Setup.EXE");
    tree.Write("Exact/readme.txt");
    tree.Write("Exact/README.TXT");
    tree.Write("Twins/Readme.txt");
    tree.Write("Twins/README.TXT");
    tree.Write("Папка/Файл.TXT");
    tree.Write("Data");
    tree.Write("DATA/Note.txt");
    tree.MakeFolder("Both/a");
    tree.Write("Both/A/x.txt");
    tree.Write("Odd/Bad\xC0.txt");
    std::filesystem::create_directory_symlink(tree / "Docs", tree / "Link");
    std::filesystem::create_symlink(tree / "Nowhere", tree / "Dangling");
  }

  TString Root() const { return Utf8ToUtf16(tree.Path()) + u"/"; }

  void Check(const TPathCase& c, const TString& path, const TString& real) const {
    SCOPED_TRACE(Utf16ToUtf8(path));
    EXPECT_EQ(platform.FileExists(path), c.kind == TKind::File);
    EXPECT_EQ(platform.DirectoryExists(path), c.kind == TKind::Folder);
    EXPECT_EQ(Utf16ToUtf8(platform.RealPath(path)), Utf16ToUtf8(real));
  }

  TTempFolder tree;
  TPosixPlatform platform;
};

TEST_F(PosixPathTest, FindsEntriesThroughTheirLowerCasedPaths) {
  const TPathCase cases[] = {
      {.path = u"content/index.html", .kind = TKind::File, .real = u"Content/Index.HTML"},
      {.path = u"content/page.htm", .kind = TKind::File, .real = u"Content/Page.htm"},
      {.path = u"content", .kind = TKind::Folder, .real = u"Content"},
      {.path = u"content/", .kind = TKind::Folder, .real = u"Content/"},
      {.path = u"docs/my.docs", .kind = TKind::Folder, .real = u"Docs/My.Docs"},
      {.path = u"tools/x.exe", .kind = TKind::Folder, .real = u"Tools/x.exe"},
      {.path = u"tools/setup.exe", .kind = TKind::File, .real = u"Tools/Setup.EXE"},
      {.path = u"папка/файл.txt", .kind = TKind::File, .real = u"Папка/Файл.TXT"},
      // An exact name wins over its case variants; among variants the byte order decides.
      {.path = u"exact/readme.txt", .kind = TKind::File, .real = u"Exact/readme.txt"},
      {.path = u"twins/readme.txt", .kind = TKind::File, .real = u"Twins/README.TXT"},
      // Along the way only a folder fits. Each component is decided once: the exact "a" is taken
      // and the lookup does not go back to try "A", as on a disc that cannot hold both.
      {.path = u"data/note.txt", .kind = TKind::File, .real = u"DATA/Note.txt"},
      {.path = u"both/a/x.txt", .kind = TKind::Missing, .real = nullptr},
      {.path = u"both/a", .kind = TKind::Folder, .real = u"Both/a"},
      // Symbolic links are followed; a dangling one is neither a file nor a folder.
      {.path = u"link", .kind = TKind::Folder, .real = u"Link"},
      {.path = u"link/my.docs", .kind = TKind::Folder, .real = u"Link/My.Docs"},
      {.path = u"dangling", .kind = TKind::Missing, .real = u"Dangling"},
      // Doubled separators and "." go; ".." takes away the component before it, by the text alone.
      {.path = u"content//index.html", .kind = TKind::File, .real = u"Content/Index.HTML"},
      {.path = u"./content/./index.html", .kind = TKind::File, .real = u"Content/Index.HTML"},
      {.path = u"docs/../content/index.html", .kind = TKind::File, .real = u"Content/Index.HTML"},
      {.path = u"docs/my.docs/../../tools/setup.exe",
       .kind = TKind::File,
       .real = u"Tools/Setup.EXE"},
      {.path = u"missing/../content/index.html",
       .kind = TKind::File,
       .real = u"Content/Index.HTML"},
      {.path = u"data/../content", .kind = TKind::Folder, .real = u"Content"},
      {.path = u"link/../content/page.htm", .kind = TKind::File, .real = u"Content/Page.htm"},
      // A trailing separator asks for a folder.
      {.path = u"content/index.html/", .kind = TKind::Missing, .real = nullptr},
      {.path = u"content/missing.html", .kind = TKind::Missing, .real = nullptr},
      {.path = u"missing/index.html", .kind = TKind::Missing, .real = nullptr},
      {.path = u"content/index.html/x", .kind = TKind::Missing, .real = nullptr},
      // A name on disk that is not UTF-8 is never taken for another name that decodes alike.
      {.path = u"odd/bad\uFFFD.txt", .kind = TKind::Missing, .real = nullptr},
  };
  for (const TPathCase& c : cases) {
    const TString path = Root() + c.path;
    Check(c, path, c.real ? Root() + c.real : path);
  }
  // A NUL cannot be part of a POSIX path: what comes before it must not be found instead.
  const TString withNul = Root() + u"content/index.html" + TString(1, u'\0') + u"x";
  Check({nullptr, TKind::Missing, nullptr}, withNul, withNul);
}

// A folder that holds two names differing only in case, walked into and out of many times: each
// step is decided once, so a missing target is reported at once instead of after trying every
// spelling of every step (2 to the power of the steps).
TEST_F(PosixPathTest, StepsThroughTwinFoldersAreDecidedOnce) {
  tree.MakeFolder("Pair/a/Inner");
  tree.MakeFolder("Pair/A");
  tree.Write("Pair/Target.txt");
  const auto repeat = [](const char16_t* step, int times) {
    TString out;
    for (int i = 0; i < times; ++i) out += step;
    return out;
  };
  struct TStepCase {
    TString path = {};
    TKind kind;
    const char16_t* real;
  };
  const TStepCase cases[] = {
      {.path = u"pair/" + repeat(u"a/../", 40) + u"target.txt",
       .kind = TKind::File,
       .real = u"Pair/Target.txt"},
      {.path = u"pair/" + repeat(u"a/../", 40) + u"missing.txt",
       .kind = TKind::Missing,
       .real = nullptr},
      {.path = u"pair/" + repeat(u"A/../", 40) + u"missing.txt",
       .kind = TKind::Missing,
       .real = nullptr},
      {.path = u"pair/" + repeat(u"a/inner/../../", 40) + u"missing.txt",
       .kind = TKind::Missing,
       .real = nullptr},
      {.path = u"pair/" + repeat(u"a/inner/../../", 40) + u"a/inner/",
       .kind = TKind::Folder,
       .real = u"Pair/a/Inner/"},
      {.path = u"pair/" + repeat(u"a/", 40) + u"missing.txt",
       .kind = TKind::Missing,
       .real = nullptr},
      {.path = u"pair/" + repeat(u"a/../", 40) + u"a/../../pair",
       .kind = TKind::Folder,
       .real = u"Pair"},
  };
  for (const TStepCase& c : cases) {
    const TString path = Root() + c.path;
    Check({nullptr, c.kind, nullptr}, path, c.real ? Root() + c.real : path);
  }
}

TEST_F(PosixPathTest, ExactSpellingsAreFoundAsTheyAre) {
  for (const char16_t* path : {u"Content/Index.HTML", u"Twins/Readme.txt", u"Папка/Файл.TXT"})
    Check({path, TKind::File, path}, Root() + path, Root() + path);
}

TEST_F(PosixPathTest, ResolvesTheWholePathLowerCased) {
  // The temporary folder's own name has capitals too.
  const TString path = platform.Text().LowerCase(Root() + u"Content/Index.HTML");
  ASSERT_NE(path, Root() + u"content/index.html");
  Check({nullptr, TKind::File, nullptr}, path, Root() + u"Content/Index.HTML");
}

TEST_F(PosixPathTest, TakesRelativePathsAgainstTheCurrentFolder) {
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(tree.Path() + "/Docs");
  const TPathCase cases[] = {
      {.path = u"my.docs", .kind = TKind::Folder, .real = u"My.Docs"},
      {.path = u"../content/index.html", .kind = TKind::File, .real = u"../Content/Index.HTML"},
      {.path = u"./my.docs/", .kind = TKind::Folder, .real = u"My.Docs/"},
      {.path = u"index.html", .kind = TKind::Missing, .real = nullptr},
      {.path = u"", .kind = TKind::Missing, .real = nullptr},
  };
  for (const TPathCase& c : cases) Check(c, c.path, c.real ? c.real : c.path);
  std::filesystem::current_path(previous);
}

// The cases that the Win32 layer's tests run as well, on the same tree.
TEST(PosixPlatformTest, FindsFilesAndFoldersOfTheSharedTable) {
  TTempFolder tree;
  for (const char* file : testing::kTreeFiles) tree.Write(file);
  for (const char* folder : testing::kTreeFolders) tree.MakeFolder(folder);
  const TPosixPlatform platform;
  for (const testing::TEntryCase& c : testing::kEntryCases) {
    SCOPED_TRACE(c.path);
    const TString path = Utf8ToUtf16(tree / c.path);
    EXPECT_EQ(platform.FileExists(path), c.entry == testing::TEntry::File);
    EXPECT_EQ(platform.DirectoryExists(path), c.entry == testing::TEntry::Folder);
  }
}

TEST(PosixPlatformTest, AppDirIsTheFolderOfTheExecutable) {
  const TPosixPlatform platform;
  const std::string expected = std::filesystem::canonical(SHELL_TEST_EXECUTABLE_DIR).string() + "/";
  EXPECT_EQ(Utf16ToUtf8(platform.AppDir()), expected);
  EXPECT_EQ(platform.PathStyle(), TPathStyle::Posix);
}

TEST(PosixPlatformTest, TextFollowsTheUserLocale) {
  const char* saved = std::getenv("LC_ALL");
  const std::string previous = saved ? saved : "";
  setenv("LC_ALL", "ru_RU.UTF-8", 1);
  const TPosixPlatform russian;
  setenv("LC_ALL", "de_DE.UTF-8", 1);
  const TPosixPlatform german;
  saved ? setenv("LC_ALL", previous.c_str(), 1) : unsetenv("LC_ALL");

  EXPECT_EQ(russian.Text().ToAnsi(u"й"), "\xE9");
  EXPECT_EQ(german.Text().ToAnsi(u"é"), "\xE9");
  EXPECT_EQ(russian.Text().LowerCase(u"ПАПКА\\Setup.EXE"), u"папка\\setup.exe");
}

}  // namespace
}  // namespace shell
