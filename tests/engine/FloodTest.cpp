// Pages that make the engine report something thousands of times a second: the view passes on
// the latest title about once a frame and stays responsive, and console messages reach the log
// only so many a second.
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <mutex>

#include "engine/EngineFixture.h"

namespace shell::testing {
namespace {

using FloodTest = EngineTest;

// Sets the title `perTick` times in each turn of the page's event loop, for `ticks` turns (forever
// when 0), then "flood over".
QString TitleFlood(int perTick, int ticks) {
  return QStringLiteral(
             "function flood() { var n = 0; (function tick() {"
             " for (var i = 0; i < %1; ++i) document.title = 'title ' + (++n);"
             " if (%2 === 0 || n < %1 * %2) setTimeout(tick, 0);"
             " else document.title = 'flood over'; })(); }")
      .arg(perTick)
      .arg(ticks);
}

TEST_F(FloodTest, OfATitleFloodTheLatestComesAboutOnceAFrameAndTheLastStays) {
  WritePage(QStringLiteral("index.html"),
            Page(QStringLiteral("Flood"), {{"div", "onclick=\"flood()\""}}, TitleFlood(100, 300)));
  Open(QStringLiteral("index.html"), QStringLiteral("Flood"));
  titles.clear();
  QElapsedTimer clock;
  clock.start();
  Click(0);
  ASSERT_TRUE(WaitForTitle(QStringLiteral("flood over")));
  const qint64 elapsed = clock.elapsed();
  // 30,000 titles in all; of them about one a frame reached the handler.
  EXPECT_LE(static_cast<qint64>(titles.size()), elapsed / 16 + 10)
      << titles.size() << " titles in " << elapsed << " ms";
  for (const QString& title : titles)
    EXPECT_TRUE(title.startsWith(QStringLiteral("title ")) ||
                title == QStringLiteral("flood over"));
  // It stays the caption: nothing older comes after it.
  WaitUntil([] { return false; }, 200);
  EXPECT_EQ(titles.back(), QStringLiteral("flood over"));
}

TEST_F(FloodTest, ALinkIsFollowedWhileThePageFloodsItsTitle) {
  WritePage(QStringLiteral("index.html"),
            Page(QStringLiteral("Flood"), {{"a", "href=\"page2.html\""}},
                 TitleFlood(50, 0) + QStringLiteral(" addEventListener('load', flood);")));
  WritePage(QStringLiteral("page2.html"), Page(QStringLiteral("Two"), {}));
  chromium->Navigate(T(Folder() + QStringLiteral("/index.html")));
  ASSERT_TRUE(WaitUntil([&] { return !titles.empty() && titles.back().startsWith("title "); }));
  // The engine takes no click before the page has painted: clicked until the link is followed.
  ASSERT_TRUE(ClickUntil(BlockPoint(0), [&] { return TitleIs(QStringLiteral("Two:ready")); }))
      << browses.size() << " browses, " << titles.size() << " titles, last "
      << titles.back().toStdString();
  EXPECT_FALSE(BrowsesTo(FileUrl(QStringLiteral("page2.html"))).empty());
}

// The messages of the "js" category that reach the log, from any thread.
std::mutex consoleLock;
std::vector<QString> consoleLines;
QtMessageHandler previousHandler = nullptr;

void RecordConsole(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (context.category != nullptr && qstrcmp(context.category, "js") == 0) {
    const std::lock_guard lock(consoleLock);
    consoleLines.push_back(text);
    return;
  }
  previousHandler(type, context, text);
}

TEST_F(FloodTest, OfAConsoleFloodSoManyASecondAreLoggedAndTheRestCounted) {
  {
    const std::lock_guard lock(consoleLock);
    consoleLines.clear();
  }
  previousHandler = qInstallMessageHandler(RecordConsole);
  // 20,000 errors at once; a second later one more, which goes out with the count.
  const QString script = QStringLiteral(
      "function flood() { for (var i = 0; i < 20000; ++i) console.error('flood ' + i);"
      " setTimeout(function () { console.error('after'); document.title = 'logged'; }, 1200); }");
  WritePage(QStringLiteral("index.html"),
            Page(QStringLiteral("Console"), {{"div", "onclick=\"flood()\""}}, script));
  Open(QStringLiteral("index.html"), QStringLiteral("Console"));
  Click(0);
  const bool logged = WaitForTitle(QStringLiteral("logged"));
  WaitUntil([] { return false; }, 200);
  qInstallMessageHandler(previousHandler);
  ASSERT_TRUE(logged);
  const std::lock_guard lock(consoleLock);
  ASSERT_GE(consoleLines.size(), 3u);
  EXPECT_LE(consoleLines.size(), 2 * 50u + 2);
  EXPECT_EQ(consoleLines.front(), QStringLiteral("flood 0"));
  const auto note = std::find_if(consoleLines.begin(), consoleLines.end(), [](const QString& l) {
    return l.endsWith(QStringLiteral("console messages left out)"));
  });
  ASSERT_NE(note, consoleLines.end());
  ASSERT_NE(note + 1, consoleLines.end());
  EXPECT_EQ(*(note + 1), QStringLiteral("after"));
  // Every message is counted: those logged, and those left out.
  const qsizetype leftOut = note->mid(1, note->indexOf(QLatin1Char(' ')) - 1).toLongLong();
  EXPECT_EQ(static_cast<qsizetype>(note - consoleLines.begin()) + leftOut, 20000);
}

}  // namespace
}  // namespace shell::testing
