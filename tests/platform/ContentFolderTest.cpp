// Where a path really lies, seen from a folder: inside, outside or nowhere, on a real tree with
// links that stay in the folder and links that lead out of it.
#include "platform/ContentFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/TempFolder.h"

namespace shell {
namespace {

namespace fs = std::filesystem;
using testing::TTempFolder;

const char* PlaceName(TFolderPlace place) {
  switch (place) {
    case TFolderPlace::Inside:
      return "inside";
    case TFolderPlace::Outside:
      return "outside";
    case TFolderPlace::Missing:
      return "missing";
  }
  return "?";
}

class ContentFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    top = fs::canonical(tree.Path()).string();
    for (const char* name : {"disc/data.json", "disc/Docs/Readme.TXT", "disc/caf\xE9.txt",
                             "disc-2/secret.txt", "secret.txt"})
      tree.Write(name);
    fs::create_symlink(top + "/disc/data.json", top + "/disc/link-in");
    fs::create_symlink("../disc/Docs", top + "/disc/docs-link");
    fs::create_symlink(top + "/secret.txt", top + "/disc/link-out");
    fs::create_symlink("..", top + "/disc/up");
    fs::create_symlink(top + "/disc/loop", top + "/disc/loop");
    fs::create_symlink(top + "/missing.txt", top + "/disc/dangling");
    fs::create_symlink(top + "/disc", top + "/disc-link");
  }

  TTempFolder tree;
  std::string top;
};

TEST_F(ContentFolderTest, APathIsWhereTheSystemWouldOpenIt) {
  const struct {
    const char* path;  // below the tree
    TFolderPlace place;
  } cases[] = {
      {"/disc", TFolderPlace::Inside},  // the folder itself
      {"/disc/", TFolderPlace::Inside},
      {"/disc/.", TFolderPlace::Inside},
      {"/disc/data.json", TFolderPlace::Inside},
      {"/disc//Docs/./Readme.TXT", TFolderPlace::Inside},
      {"/disc/Docs/../data.json", TFolderPlace::Inside},
      {"/disc/caf\xE9.txt", TFolderPlace::Inside},  // a name that is not UTF-8
      {"/disc/link-in", TFolderPlace::Inside},
      {"/disc/docs-link/Readme.TXT", TFolderPlace::Inside},  // out by its text, in by its target
      {"/disc-link/data.json", TFolderPlace::Inside},
      {"/disc/up/disc/data.json", TFolderPlace::Inside},
      {"/disc/..", TFolderPlace::Outside},
      {"/disc/../secret.txt", TFolderPlace::Outside},
      {"/disc/Docs/../../secret.txt", TFolderPlace::Outside},
      {"/disc/link-out", TFolderPlace::Outside},
      {"/disc/up/secret.txt", TFolderPlace::Outside},
      {"/disc/docs-link/../../secret.txt", TFolderPlace::Outside},  // ".." after the link's target
      {"/disc-2/secret.txt", TFolderPlace::Outside},  // the folder's name is only its beginning
      {"/secret.txt", TFolderPlace::Outside},
      {"/disc/loop", TFolderPlace::Outside},
      // The system finds nothing there: neither does the engine.
      {"/disc/DATA.JSON", TFolderPlace::Missing},  // (the case is looked for by the caller)
      {"/disc/none/../data.json", TFolderPlace::Missing},
      {"/disc/data.json/x", TFolderPlace::Missing},
      {"/disc/dangling", TFolderPlace::Missing},
      {"/none.txt", TFolderPlace::Missing},
  };
  for (const std::string& name : {top + "/disc", top + "/disc-link/", top + "/disc/Docs/.."}) {
    const TContentFolder folder(name);
    EXPECT_EQ(folder.RealPath(), top + "/disc") << name;
    for (const auto& c : cases) {
      EXPECT_STREQ(PlaceName(folder.Place(top + c.path)), PlaceName(c.place))
          << c.path << " from " << name;
    }
  }
}

TEST_F(ContentFolderTest, WhatCannotBeToldIsOutside) {
  const TContentFolder folder(top + "/disc");
  for (const std::string& path :
       {std::string(), std::string("disc/data.json"), std::string("./data.json"),
        top + std::string("/disc/data.json\0.png", 20) + ".png"}) {
    EXPECT_EQ(folder.Place(path), TFolderPlace::Outside) << path;
  }
  // The root folder holds everything there is.
  EXPECT_EQ(TContentFolder("/").Place(top + "/secret.txt"), TFolderPlace::Inside);
}

TEST_F(ContentFolderTest, AFolderThatIsNotThereHoldsNothing) {
  for (const std::string& name : {top + "/none", top + "/disc/data.json", top + "/disc/dangling",
                                  std::string("disc"), std::string()}) {
    const TContentFolder folder(name);
    EXPECT_EQ(folder.RealPath(), "") << name;
    EXPECT_EQ(folder.Place(top + "/disc/data.json"), TFolderPlace::Outside) << name;
    EXPECT_EQ(folder.Place(top + "/disc/none.txt"), TFolderPlace::Missing) << name;
  }
}

}  // namespace
}  // namespace shell
