// Pages that make the engine report something thousands of times a second: the view passes on
// the latest title about once a frame and stays responsive, and console messages reach the log
// only so many a second.
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <chrono>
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

// The messages of the "js" category that reach the log, from any thread, with the time each came.
struct TConsoleLine {
  std::chrono::steady_clock::time_point time;
  QString text;
};
std::mutex consoleLock;
std::vector<TConsoleLine> consoleLines;
QtMessageHandler previousHandler = nullptr;

void RecordConsole(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (context.category != nullptr && qstrcmp(context.category, "js") == 0) {
    const std::lock_guard lock(consoleLock);
    consoleLines.push_back({std::chrono::steady_clock::now(), text});
    return;
  }
  previousHandler(type, context, text);
}

// "(N console messages left out)": N, or -1 for another line.
qint64 LeftOut(const QString& line) {
  if (!line.startsWith(QLatin1Char('(')) || !line.endsWith(QStringLiteral(" left out)"))) return -1;
  return line.mid(1, line.indexOf(QLatin1Char(' ')) - 1).toLongLong();
}

TEST_F(FloodTest, OfAConsoleFloodSoManyASecondAreLoggedAndTheRestCounted) {
  {
    const std::lock_guard lock(consoleLock);
    consoleLines.clear();
  }
  previousHandler = qInstallMessageHandler(RecordConsole);
  // 20,000 errors at once; a while later one more, which goes out with the count.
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
  EXPECT_EQ(consoleLines.front().text, QStringLiteral("flood 0"));
  // The last one comes with the count of those left out before it.
  EXPECT_EQ(consoleLines.back().text, QStringLiteral("after"));
  EXPECT_GT(LeftOut(consoleLines[consoleLines.size() - 2].text), 0);
  qint64 messages = 0, leftOut = 0;
  for (std::size_t i = 0; i < consoleLines.size(); ++i) {
    const qint64 count = LeftOut(consoleLines[i].text);
    if (count < 0) {
      ++messages;
      // Within any second, at most two seconds' budget (the end of one, the start of the next).
      std::size_t inASecond = 0;
      for (std::size_t j = i; j < consoleLines.size() &&
                              consoleLines[j].time - consoleLines[i].time < std::chrono::seconds(1);
           ++j)
        inASecond += LeftOut(consoleLines[j].text) < 0 ? 1 : 0;
      EXPECT_LE(inASecond, 2 * 50u) << "at line " << i;
      continue;
    }
    leftOut += count;
    ASSERT_LT(i + 1, consoleLines.size());
    EXPECT_LT(LeftOut(consoleLines[i + 1].text), 0) << "a count without its message";
  }
  // Every message is counted, logged or left out; most were left out.
  EXPECT_EQ(messages + leftOut, 20001);
  EXPECT_LT(messages, 2000);
}

}  // namespace
}  // namespace shell::testing
