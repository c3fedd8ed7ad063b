// The engine's lifetime: the view fills the component, nothing is stored, and shutting the engine
// down while a view is alive leaves the component usable.
#include <QDirIterator>

#include "engine/EngineFixture.h"

namespace shell::testing {
namespace {

using EngineLifetimeTest = EngineTest;

TEST_F(EngineLifetimeTest, ShutdownWithAViewAliveLetsGoOfIt) {
  WritePage(QStringLiteral("index.html"), Page(QStringLiteral("Index"), {}));
  Open(QStringLiteral("index.html"), QStringLiteral("Index"));
  CefShutdown();
  EXPECT_FALSE(chromium->Browser()->CanGoBack());
  chromium->Browser()->GoBack();  // no view any more: nothing happens
  host.reset();
  CefShutdown();  // twice is harmless
}

TEST_F(EngineLifetimeTest, ViewFillsTheComponentThroughResizes) {
  WritePage(QStringLiteral("index.html"), Page(QStringLiteral("Index"), {}));
  Open(QStringLiteral("index.html"), QStringLiteral("Index"));
  for (const QSize size : {QSize(640, 480), QSize(1024, 700), QSize(300, 200)}) {
    host->resize(size);
    ASSERT_TRUE(WaitUntil([&] { return View()->size() == chromium->size(); }));
    EXPECT_EQ(chromium->size(), size);
    EXPECT_EQ(View()->mapTo(chromium, QPoint(0, 0)), QPoint(0, 0));
  }
}

TEST_F(EngineLifetimeTest, StoresNothingOnDisk) {
  WritePage(QStringLiteral("index.html"),
            Page(QStringLiteral("Index"), {},
                 "document.cookie = 'kept=1; max-age=100000'; localStorage.setItem('k', 'v');"
                 "indexedDB.open('db', 1);"));
  Open(QStringLiteral("index.html"), QStringLiteral("Index"));
  host.reset();  // the view and its page go
  const QString storage = qEnvironmentVariable("SHELL_TEST_STORAGE");
  ASSERT_FALSE(storage.isEmpty());
  QStringList stored;
  // Qt WebEngine makes an empty OffTheRecord folder; no file may appear in it or elsewhere.
  QDirIterator it(storage, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    if (path.contains(QStringLiteral("QtWebEngine")) ||
        path.contains(QStringLiteral("engine_test")))
      stored << path;
  }
  EXPECT_TRUE(stored.isEmpty()) << stored.join(u' ').toStdString();
}

}  // namespace
}  // namespace shell::testing
