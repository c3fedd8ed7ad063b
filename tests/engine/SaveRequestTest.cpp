// What the user asks to save besides "Сохранить объект как...": a link with the download
// attribute, and the "Save ..." items of the engine's own menu, reach the component as a request
// to save a local file; the engine itself saves nothing, and every item its menu shows works.
#include <QImage>

#include "engine/EngineFixture.h"
#include "engine/HttpServer.h"

namespace shell::testing {
namespace {

struct TSaveEvent {
  QString url;
  QString fileName;
};

class SaveRequestTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    chromium->OnSaveLink = [this](void* sender, ICefBrowser* browser, const TString& url,
                                  const TString& fileName) {
      EXPECT_EQ(sender, chromium);
      EXPECT_EQ(browser, chromium->Browser());
      saves.push_back({Q(url), Q(fileName)});
    };
  }

  // The visible items of the open menu, by their text without the "&".
  static QStringList Items() {
    QStringList texts;
    if (QMenu* menu = OpenMenu())
      for (QAction* action : menu->actions())
        if (!action->isSeparator() && action->isVisible()) texts << action->text().remove('&');
    return texts;
  }
  static void Choose(const QString& text) {
    QMenu* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    for (QAction* action : menu->actions()) {
      if (action->text().remove('&') == text) {
        action->trigger();
        menu->close();
        return;
      }
    }
    FAIL() << "no item " << text.toStdString() << " in " << Items().join(", ").toStdString();
  }
  // Right-clicks until the engine's menu is open: a page that has just painted may not take input
  // yet. The pause grows, so that a slow menu is not met by a second click.
  void RightClickAt(QPoint point) {
    for (int pause = 250; pause <= kWait; pause *= 2) {
      if (QWidget* target = RenderWidget())
        QTest::mouseClick(target, Qt::RightButton, Qt::NoModifier, point);
      if (WaitUntil([&] { return OpenMenu() != nullptr; }, pause)) return;
    }
    FAIL() << "no menu opened";
  }
  void CloseMenu() {
    if (QMenu* menu = OpenMenu()) menu->close();
    EXPECT_TRUE(WaitUntil([&] { return OpenMenu() == nullptr; }));
  }

  std::vector<TSaveEvent> saves;
};

TEST_F(SaveRequestTest, DownloadLinkClickedAsksToSaveAndLeavesThePage) {
  WritePage(QStringLiteral("docs/Guide One.txt"), QStringLiteral("guide"));
  WritePage(QStringLiteral("index.html"),
            Page(QStringLiteral("Index"),
                 {{"a", "href=\"docs/Guide%20One.txt\" download=\"Руководство.txt\""},
                  {"a", "href=\"docs/Guide%20One.txt\" download"}},
                 kTicks + QStringLiteral("document.querySelector('a').onclick = startTicks;")));
  Open(QStringLiteral("index.html"), QStringLiteral("Index"));
  browses.clear();

  Click(0);
  ASSERT_TRUE(WaitUntil([&] { return saves.size() == 1; }));
  EXPECT_EQ(saves[0].url, FileUrl(QStringLiteral("docs/Guide One.txt")));
  EXPECT_EQ(saves[0].fileName, QStringLiteral("Руководство.txt"));
  ASSERT_TRUE(WaitForTitle(QStringLiteral("tick 5")));  // the page stayed
  EXPECT_EQ(ViewUrl(), FileUrl(QStringLiteral("index.html")));

  Click(1);
  ASSERT_TRUE(WaitUntil([&] { return saves.size() == 2; }));
  EXPECT_EQ(saves[1].fileName, QString());
  EXPECT_TRUE(browses.empty());  // a download is no navigation
  EXPECT_TRUE(errors.empty());
}

TEST_F(SaveRequestTest, DownloadLinkThatNoUserClickedSavesNothing) {
  WritePage(QStringLiteral("doc.txt"), QStringLiteral("doc"));
  WritePage(QStringLiteral("index.html"),
            Page(QStringLiteral("Index"), {{"a", "id=\"d\" href=\"doc.txt\" download"}},
                 QStringLiteral("addEventListener('load', function () {"
                                " document.getElementById('d').click();"
                                " setTimeout(function () { document.title = 'clicked'; }, 500);"
                                " });")));
  chromium->Navigate(T(Folder() + QStringLiteral("/index.html")));
  ASSERT_TRUE(WaitForTitle(QStringLiteral("clicked")));
  QTest::qWait(300);
  EXPECT_TRUE(saves.empty());
}

TEST_F(SaveRequestTest, EngineMenuSavesTheLocalPageAndImage) {
  QImage image(60, 40, QImage::Format_RGB32);
  image.fill(Qt::blue);
  ASSERT_TRUE(QDir().mkpath(Folder() + QStringLiteral("/Pictures")));
  ASSERT_TRUE(image.save(Folder() + QStringLiteral("/Pictures/Blue.png")));
  WritePage(QStringLiteral("index.html"),
            Page(QStringLiteral("Index"), {}, {},
                 QStringLiteral("<img src=\"Pictures/Blue.png?v=2\" style=\"position:absolute;"
                                "left:0;top:0;width:200px;height:100px\">")));
  Open(QStringLiteral("index.html"), QStringLiteral("Index"));

  RightClickAt(QPoint(600, 400));
  Choose(QStringLiteral("Save page"));
  ASSERT_TRUE(WaitUntil([&] { return saves.size() == 1; }));
  EXPECT_EQ(saves[0].url, FileUrl(QStringLiteral("index.html")));
  CloseMenu();

  RightClickAt(QPoint(100, 50));
  Choose(QStringLiteral("Save image"));
  ASSERT_TRUE(WaitUntil([&] { return saves.size() == 2; }));
  EXPECT_EQ(saves[1].url, FileUrl(QStringLiteral("Pictures/Blue.png")));  // the file, no query
  CloseMenu();

  // The engine would show the source in a window of its own, which is never made; the item is
  // left out.
  RightClickAt(QPoint(600, 400));
  EXPECT_FALSE(Items().contains(QStringLiteral("View page source")))
      << Items().join(", ").toStdString();
  CloseMenu();
  EXPECT_TRUE(errors.empty());
}

TEST_F(SaveRequestTest, RemotePageMenuShowsNoSaveItem) {
  THttpServer server;
  server.AddPage("/index.html", Page(QStringLiteral("Remote"), {}).toUtf8());
  chromium->Navigate(T(server.Url(QStringLiteral("/index.html"))));
  ASSERT_TRUE(WaitForTitle(QStringLiteral("Remote:ready")));
  RightClickAt(QPoint(600, 400));
  const QStringList items = Items();
  EXPECT_FALSE(items.isEmpty());
  for (const QString& item : items)
    EXPECT_FALSE(item.startsWith(QStringLiteral("Save"))) << item.toStdString();
  CloseMenu();
  EXPECT_TRUE(saves.empty());
}

}  // namespace
}  // namespace shell::testing
