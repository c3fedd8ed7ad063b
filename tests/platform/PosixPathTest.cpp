// Files, folders and their real spelling, on a real tree in a temporary folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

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
      {u"content/index.html", TKind::File, u"Content/Index.HTML"},
      {u"content/page.htm", TKind::File, u"Content/Page.htm"},
      {u"content", TKind::Folder, u"Content"},
      {u"content/", TKind::Folder, u"Content/"},
      {u"docs/my.docs", TKind::Folder, u"Docs/My.Docs"},
      {u"tools/x.exe", TKind::Folder, u"Tools/x.exe"},
      {u"tools/setup.exe", TKind::File, u"Tools/Setup.EXE"},
      {u"папка/файл.txt", TKind::File, u"Папка/Файл.TXT"},
      // An exact name wins over its case variants; among variants the byte order decides.
      {u"exact/readme.txt", TKind::File, u"Exact/readme.txt"},
      {u"twins/readme.txt", TKind::File, u"Twins/README.TXT"},
      // Along the way only a folder fits. Each component is decided once: the exact "a" is taken
      // and the lookup does not go back to try "A", as on a disc that cannot hold both.
      {u"data/note.txt", TKind::File, u"DATA/Note.txt"},
      {u"both/a/x.txt", TKind::Missing, nullptr},
      {u"both/a", TKind::Folder, u"Both/a"},
      // Symbolic links are followed; a dangling one is neither a file nor a folder.
      {u"link", TKind::Folder, u"Link"},
      {u"link/my.docs", TKind::Folder, u"Link/My.Docs"},
      {u"dangling", TKind::Missing, u"Dangling"},
      // Doubled separators and "." go; ".." takes away the component before it, by the text alone.
      {u"content//index.html", TKind::File, u"Content/Index.HTML"},
      {u"./content/./index.html", TKind::File, u"Content/Index.HTML"},
      {u"docs/../content/index.html", TKind::File, u"Content/Index.HTML"},
      {u"docs/my.docs/../../tools/setup.exe", TKind::File, u"Tools/Setup.EXE"},
      {u"missing/../content/index.html", TKind::File, u"Content/Index.HTML"},
      {u"data/../content", TKind::Folder, u"Content"},
      {u"link/../content/page.htm", TKind::File, u"Content/Page.htm"},
      // A trailing separator asks for a folder.
      {u"content/index.html/", TKind::Missing, nullptr},
      {u"content/missing.html", TKind::Missing, nullptr},
      {u"missing/index.html", TKind::Missing, nullptr},
      {u"content/index.html/x", TKind::Missing, nullptr},
      // A name on disk that is not UTF-8 is never taken for another name that decodes alike.
      {u"odd/bad\uFFFD.txt", TKind::Missing, nullptr},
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
    TString path;
    TKind kind;
    const char16_t* real;
  };
  const TStepCase cases[] = {
      {u"pair/" + repeat(u"a/../", 40) + u"target.txt", TKind::File, u"Pair/Target.txt"},
      {u"pair/" + repeat(u"a/../", 40) + u"missing.txt", TKind::Missing, nullptr},
      {u"pair/" + repeat(u"A/../", 40) + u"missing.txt", TKind::Missing, nullptr},
      {u"pair/" + repeat(u"a/inner/../../", 40) + u"missing.txt", TKind::Missing, nullptr},
      {u"pair/" + repeat(u"a/inner/../../", 40) + u"a/inner/", TKind::Folder, u"Pair/a/Inner/"},
      {u"pair/" + repeat(u"a/", 40) + u"missing.txt", TKind::Missing, nullptr},
      {u"pair/" + repeat(u"a/../", 40) + u"a/../../pair", TKind::Folder, u"Pair"},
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
      {u"my.docs", TKind::Folder, u"My.Docs"},
      {u"../content/index.html", TKind::File, u"../Content/Index.HTML"},
      {u"./my.docs/", TKind::Folder, u"My.Docs/"},
      {u"index.html", TKind::Missing, nullptr},
      {u"", TKind::Missing, nullptr},
  };
  for (const TPathCase& c : cases) Check(c, c.path, c.real ? c.real : c.path);
  std::filesystem::current_path(previous);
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
