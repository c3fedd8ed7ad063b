// Which file: requests a page may make: the files of its folder, found in any case, and nothing
// outside it, however the address is spelt. On a real tree with links in and out of the folder.
#include "engine/module/FileRequestRule.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <string>

namespace shell::engine {
namespace {

namespace fs = std::filesystem;
using TKind = TFileRequestAnswer::TKind;

const char* KindName(TKind kind) {
  switch (kind) {
    case TKind::Pass:
      return "pass";
    case TKind::Refuse:
      return "refuse";
    case TKind::Redirect:
      return "redirect";
  }
  return "?";
}

class FileRequestRuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    dir_.setAutoRemove(false);  // (Qt cannot remove a name that is not UTF-8: removed below.)
    top_ = fs::canonical(dir_.path().toStdString()).string();
    // The folder, its neighbours, and the world outside.
    for (const char* name :
         {"disc/index.html", "disc/data.json", "disc/Docs/Readme.TXT", "disc/caf\xE9.txt",
          "disc-2/secret.txt", "secret.txt", "outside/secret.txt"})
      Write(name);
    fs::create_symlink(top_ + "/disc/data.json", top_ + "/disc/link-in");
    fs::create_symlink("../disc/Docs", top_ + "/disc/docs-link");
    fs::create_symlink(top_ + "/secret.txt", top_ + "/disc/link-out");
    fs::create_symlink("../outside", top_ + "/disc/dir-out");
    fs::create_symlink(top_ + "/disc/loop", top_ + "/disc/loop");
    fs::create_symlink(top_ + "/missing.txt", top_ + "/disc/dangling");
    fs::create_symlink(top_ + "/disc", top_ + "/disc-link");
  }

  void TearDown() override { fs::remove_all(top_); }

  void Write(const std::string& name) {
    const fs::path path = top_ + "/" + name;
    fs::create_directories(path.parent_path());
    std::ofstream(path) << name;
  }

  // A file: address below the temporary folder, written as given (escapes and all).
  QUrl Url(const char* rest) const {
    return QUrl(QStringLiteral("file://") + QString::fromStdString(top_) + QString::fromUtf8(rest));
  }

  std::string top_;

 private:
  QTemporaryDir dir_;
};

TEST_F(FileRequestRuleTest, APageReadsItsFolderAndNothingOutsideIt) {
  const TContentFolder folder(top_ + "/disc");
  const struct {
    const char* address;  // below the temporary folder
    TKind kind;
    const char* target = "";  // of a redirect, below the temporary folder
  } cases[] = {
      // The folder's own files, the folder itself, and links that stay inside.
      {"/disc/data.json", TKind::Pass},
      {"/disc/Docs/Readme.TXT", TKind::Pass},
      {"/disc", TKind::Pass},
      {"/disc/", TKind::Pass},
      {"/disc/link-in", TKind::Pass},
      {"/disc/docs-link/Readme.TXT", TKind::Pass},
      {"/disc//data.json", TKind::Pass},
      {"/disc/Docs/../data.json", TKind::Pass},
      {"/disc/%64ata.json", TKind::Pass},  // "d"
      {"/disc/data.json?v=2", TKind::Pass},
      {"/disc-link/data.json", TKind::Pass},  // the folder reached through a link to it
      // Outside: climbing, escaped climbing, escaped separators, neighbours, links out.
      {"/secret.txt", TKind::Refuse},
      {"/disc/../secret.txt", TKind::Refuse},
      {"/disc/%2e%2e/secret.txt", TKind::Refuse},
      {"/disc/%2E%2e/secret.txt", TKind::Refuse},
      {"/disc/.%2E/secret.txt", TKind::Refuse},
      {"/disc/..%2Fsecret.txt", TKind::Refuse},
      {"/disc%2F..%2Fsecret.txt", TKind::Refuse},
      {"/disc/Docs%2F%2E%2E%2F%2E%2E%2Fsecret.txt", TKind::Refuse},
      {"/disc/.", TKind::Pass},
      {"/disc/..", TKind::Refuse},
      {"/disc-2/secret.txt", TKind::Refuse},  // the folder's name is only its beginning
      {"/disc/link-out", TKind::Refuse},
      {"/disc/dir-out/secret.txt", TKind::Refuse},
      {"/disc/dir-out/", TKind::Refuse},
      {"/disc/loop", TKind::Refuse},
      {"/disc/data.json%00.png", TKind::Refuse},
      // Other cases of the folder's names lead to the entry that is there, if it is inside.
      {"/disc/DATA.JSON", TKind::Redirect, "/disc/data.json"},
      {"/disc/docs/readme.txt", TKind::Redirect, "/disc/Docs/Readme.TXT"},
      {"/DISC/Data.Json", TKind::Redirect, "/disc/data.json"},
      {"/disc/DATA.JSON?v=2", TKind::Redirect, "/disc/data.json?v=2"},
      {"/disc/LINK-OUT", TKind::Refuse},
      {"/disc/Dir-Out/Secret.TXT", TKind::Refuse},
      {"/SECRET.TXT", TKind::Refuse},
      {"/disc/../SECRET.TXT", TKind::Refuse},
      {"/disc/Missing/../../Secret.txt", TKind::Refuse},  // the ".." of a folder that is not there
      {"/disc/%FF%FE/../../secret.txt", TKind::Refuse},
      // Bytes that are not UTF-8 are the file's own name.
      {"/disc/caf%E9.txt", TKind::Pass},
      {"/disc/CAF%E9.TXT", TKind::Pass},     // (only the exact name matches: the engine finds none)
      {"/disc/caf%C3%A9.txt", TKind::Pass},  // another file, which is not there
      // What is not there is refused by the engine itself, inside as outside.
      {"/disc/none.png", TKind::Pass},
      {"/none.png", TKind::Pass},
      {"/disc/dangling", TKind::Pass},
  };
  for (const auto& c : cases) {
    const TFileRequestAnswer answer = AnswerFileRequest(Url(c.address), true, folder);
    EXPECT_EQ(KindName(answer.Kind), std::string(KindName(c.kind))) << c.address;
    if (c.kind == TKind::Redirect && answer.Kind == TKind::Redirect) {
      EXPECT_EQ(answer.Target, Url(c.target)) << c.address;
    }
  }
}

TEST_F(FileRequestRuleTest, AddressesWithAHostOrWithoutAFileAreRefused) {
  const TContentFolder folder(top_ + "/disc");
  const QString path = QString::fromStdString(top_ + "/disc/data.json");
  for (const QString& address :
       {QStringLiteral("file://localhost") + path, QStringLiteral("file://127.0.0.1") + path,
        QStringLiteral("file://server") + path, QStringLiteral("file:"),
        QStringLiteral("file://")}) {
    EXPECT_EQ(KindName(AnswerFileRequest(QUrl(address), true, folder).Kind), std::string("refuse"))
        << address.toStdString();
  }
  // Only file: addresses are the rule's matter.
  EXPECT_EQ(
      AnswerFileRequest(QUrl(QStringLiteral("http://localhost/secret.txt")), true, folder).Kind,
      TKind::Pass);
  EXPECT_EQ(AnswerFileRequest(QUrl(QStringLiteral("data:text/plain,x")), true, folder).Kind,
            TKind::Pass);
}

TEST_F(FileRequestRuleTest, TheMainFramesDocumentIsOnlyLookedForInAnyCase) {
  // Its navigation was the link rules' to decide; it comes from any place.
  const TContentFolder folder(top_ + "/disc");
  EXPECT_EQ(AnswerFileRequest(Url("/secret.txt"), false, folder).Kind, TKind::Pass);
  EXPECT_EQ(AnswerFileRequest(Url("/disc/link-out"), false, folder).Kind, TKind::Pass);
  const TFileRequestAnswer outside = AnswerFileRequest(Url("/SECRET.TXT"), false, folder);
  EXPECT_EQ(outside.Kind, TKind::Redirect);
  EXPECT_EQ(outside.Target, Url("/secret.txt"));
  const TFileRequestAnswer inside = AnswerFileRequest(Url("/Disc/Index.HTML"), false, folder);
  EXPECT_EQ(inside.Kind, TKind::Redirect);
  EXPECT_EQ(inside.Target, Url("/disc/index.html"));
}

TEST_F(FileRequestRuleTest, AFolderThatCannotBeFoundHoldsNothing) {
  for (const std::string& name :
       {top_ + "/none", top_ + "/disc/data.json", std::string("disc"), std::string()}) {
    const TContentFolder folder(name);
    EXPECT_EQ(folder.RealPath(), "") << name;
    EXPECT_EQ(AnswerFileRequest(Url("/disc/data.json"), true, folder).Kind, TKind::Refuse) << name;
    // Case variants of it are refused as well; what is not there is still the engine's matter.
    EXPECT_EQ(AnswerFileRequest(Url("/disc/DATA.JSON"), true, folder).Kind, TKind::Refuse) << name;
    EXPECT_EQ(AnswerFileRequest(Url("/disc/none.png"), true, folder).Kind, TKind::Pass) << name;
  }
}

TEST(NativePathOfFileUrlTest, UndoesEveryEscapeToTheBytesOpened) {
  EXPECT_EQ(NativePathOfFileUrl(QUrl(QStringLiteral("file:///a/caf%E9%20b.txt"))),
            std::string("/a/caf\xE9 b.txt"));
  EXPECT_EQ(NativePathOfFileUrl(QUrl(QStringLiteral("file:///a/%D0%9F%2F..%2Fb"))),
            std::string("/a/\xD0\x9F/../b"));
  EXPECT_EQ(NativePathOfFileUrl(QUrl::fromLocalFile(QStringLiteral("/a/П #?%.txt"))),
            std::string("/a/\xD0\x9F #?%.txt"));
  EXPECT_EQ(NativePathOfFileUrl(QUrl(QStringLiteral("file:///a/b%00c"))), std::nullopt);
  EXPECT_EQ(NativePathOfFileUrl(QUrl(QStringLiteral("http:///a/b"))), std::nullopt);
  // And back: any bytes, as an address that leads to them again.
  for (const std::string& path : {std::string("/a/caf\xE9 b.txt"), std::string("/a/П #?%.txt"),
                                  std::string("/a/(1);x=y&z.html")}) {
    const QUrl url = FileUrlOfNativePath(path, QUrl());
    EXPECT_EQ(NativePathOfFileUrl(url), path) << url.toString().toStdString();
    EXPECT_FALSE(url.hasQuery());
  }
  EXPECT_EQ(FileUrlOfNativePath("/a.json", QUrl(QStringLiteral("file:///A.JSON?x=%20y")))
                .toString(QUrl::FullyEncoded),
            QStringLiteral("file:///a.json?x=%20y"));
}

}  // namespace
}  // namespace shell::engine
