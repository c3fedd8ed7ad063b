/*
 * Tests two save-folder helpers against the cases below. FirstSaveFolder is given the candidate
 * places, a path style and an existence callback. It must return the first place that exists, in
 * the order LastUsed, Downloads, Documents, Home. It skips any place equal to the medium's folder
 * or inside it, whatever its slashes, and returns an empty string when nothing is left.
 * FolderOfChosenFile must cut a chosen file's path at its last separator for the given style.
 */
#include "save/SaveFolder.h"

#include <gtest/gtest.h>

#include <set>

namespace shell {
namespace {

// One parameterised case: the places offered, the paths that exist, and the folder expected back.
struct TFolderCase {
  const char* name;
  TSaveFolderPlaces places;
  // The callback answers from this set by exact string match, so each path must be spelled just as
  // in places.
  std::set<TString> existing;
  TString expected;
  TPathStyle style = TPathStyle::Posix;
};
// Gives each parameter a readable label in test output: its name rather than a dump of the
// struct's bytes.
void PrintTo(const TFolderCase& c, std::ostream* os) {
  *os << c.name;
}

class FirstSaveFolderTest : public ::testing::TestWithParam<TFolderCase> {};

TEST_P(FirstSaveFolderTest, TakesTheFirstExistingFolderOffTheMedium) {
  const TFolderCase& c = GetParam();
  // The lambda captures the case by reference and reports existence only for paths listed in
  // existing.
  const TString folder = FirstSaveFolder(
      c.places, c.style, [&](const TString& path) { return c.existing.count(path) != 0; });
  // Both sides are converted to UTF-8 so that a failure prints comparable narrow strings, the
  // Cyrillic folder included.
  EXPECT_EQ(Utf16ToUtf8(folder), Utf16ToUtf8(c.expected));
}

// The medium ends in a slash here, while LastUsedIsTheMedium names it without one, so the
// comparison must not depend on that slash.
const TSaveFolderPlaces kUser{.LastUsed = u"/home/u/work",
                              .Downloads = u"/home/u/Загрузки",
                              .Documents = u"/home/u/Documents",
                              .Home = u"/home/u",
                              .Medium = u"/media/u/DISC/"};
const std::set<TString> kAll{u"/home/u/work", u"/home/u/Загрузки", u"/home/u/Documents",
                             u"/home/u"};

// Takes the places by value and returns the copy with LastUsed replaced; an empty LastUsed stands
// for no earlier save.
TSaveFolderPlaces With(TSaveFolderPlaces places, TString lastUsed) {
  places.LastUsed = std::move(lastUsed);
  return places;
}

// Worked case, LastUsedOnTheMedium: "/media/u/DISC/Docs" exists but lies under "/media/u/DISC/",
// so it is passed over and the existing Downloads folder wins. HomeOnTheMediumGivesNothing:
// "/run/live/home" lies under "/run/live/", and it is the only place, so the result is empty.
INSTANTIATE_TEST_SUITE_P(
    Order, FirstSaveFolderTest,
    ::testing::Values(
        TFolderCase{"LastUsedFirst", kUser, kAll, u"/home/u/work"},
        TFolderCase{"DownloadsWithoutALastSave", With(kUser, u""), kAll, u"/home/u/Загрузки"},
        TFolderCase{"LastUsedGoneGivesDownloads",
                    kUser,
                    {u"/home/u/Загрузки", u"/home/u"},
                    u"/home/u/Загрузки"},
        TFolderCase{"DocumentsWithoutDownloads",
                    With(kUser, u""),
                    {u"/home/u/Documents", u"/home/u"},
                    u"/home/u/Documents"},
        TFolderCase{"HomeAtLast", With(kUser, u""), {u"/home/u"}, u"/home/u"},
        TFolderCase{"NothingExists", kUser, {}, u""},
        // Never the medium: its folder, anything inside it, however written.
        TFolderCase{"LastUsedOnTheMedium",
                    With(kUser, u"/media/u/DISC/Docs"),
                    {u"/media/u/DISC/Docs", u"/home/u/Загрузки"},
                    u"/home/u/Загрузки"},
        TFolderCase{"LastUsedIsTheMedium",
                    With(kUser, u"/media/u/DISC"),
                    {u"/media/u/DISC", u"/home/u"},
                    u"/home/u"},
        TFolderCase{"DownloadsPointsIntoTheMedium",
                    TSaveFolderPlaces{.Downloads = u"/media/u/DISC//Downloads/",
                                      .Home = u"/home/u",
                                      .Medium = u"/media/u/DISC/"},
                    {u"/media/u/DISC//Downloads/", u"/home/u"},
                    u"/home/u"},
        // A folder that only begins with the medium's name, or holds the medium, is not on it.
        TFolderCase{"SiblingWithTheSamePrefix",
                    With(kUser, u"/media/u/DISC2"),
                    {u"/media/u/DISC2"},
                    u"/media/u/DISC2"},
        TFolderCase{"HomeHoldingTheMedium",
                    TSaveFolderPlaces{.Home = u"/home/u", .Medium = u"/home/u/disc-copy/"},
                    {u"/home/u"},
                    u"/home/u"},
        TFolderCase{"HomeOnTheMediumGivesNothing",
                    TSaveFolderPlaces{.Home = u"/run/live/home", .Medium = u"/run/live/"},
                    {u"/run/live/home"},
                    u""},
        TFolderCase{"WindowsComparesWithoutCase",
                    TSaveFolderPlaces{.LastUsed = u"D:\\Docs",
                                      .Downloads = u"C:\\Users\\u\\Downloads",
                                      .Medium = u"d:\\"},
                    {u"D:\\Docs", u"C:\\Users\\u\\Downloads"},
                    u"C:\\Users\\u\\Downloads",
                    TPathStyle::Windows}));

// The folder keeps a root's own separator ("/", "c:\\"), and is empty when the path has no
// separator. In the Posix style a backslash is part of the name, so "/home/u/a\\b.pdf" gives
// "/home/u".
TEST(FolderOfChosenFileTest, KeepsEverythingBeforeTheLastSeparator) {
  const struct {
    TString path;
    TPathStyle style;
    TString folder;
  } cases[] = {
      {u"/home/u/work/a.pdf", TPathStyle::Posix, u"/home/u/work"},
      {u"/a.pdf", TPathStyle::Posix, u"/"},
      {u"a.pdf", TPathStyle::Posix, u""},
      {u"/home/u/a\\b.pdf", TPathStyle::Posix, u"/home/u"},
      {u"c:\\docs\\a.pdf", TPathStyle::Windows, u"c:\\docs"},
      {u"c:\\a.pdf", TPathStyle::Windows, u"c:\\"},
  };
  // Each failure is tagged with the input path so that the failing row can be found.
  for (const auto& c : cases)
    EXPECT_EQ(Utf16ToUtf8(FolderOfChosenFile(c.path, c.style)), Utf16ToUtf8(c.folder))
        << Utf16ToUtf8(c.path);
}

}  // namespace
}  // namespace shell
