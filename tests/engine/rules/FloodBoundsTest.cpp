// The bounds on what a page can make the module pass on in a flood: of a run of requests (title
// reports) the first runs at once, then at most one a frame and always after the last; of console
// messages so many a second, the rest counted.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <vector>

#include "engine/module/ConsoleBudget.h"
#include "engine/module/FrameThrottle.h"

namespace shell::engine {
namespace {

class FrameThrottleTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "engine_rules_test";
    static char* argv[] = {name, nullptr};
    if (QCoreApplication::instance() == nullptr) new QCoreApplication(argc, argv);
  }

  // Runs the event loop for a while.
  static void Run(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
  }

  // What a title report does: the latest value goes out.
  void Offer(const QString& value) {
    latest = value;
    throttle.Request();
  }

  QString latest;
  std::vector<QString> delivered;
  TFrameThrottle throttle{[this] { delivered.push_back(latest); }, nullptr};
};

TEST_F(FrameThrottleTest, AValueAloneGoesOutAtOnce) {
  Offer(QStringLiteral("Диск"));
  EXPECT_EQ(delivered, std::vector<QString>{QStringLiteral("Диск")});
  Run(5 * TFrameThrottle::kFrameMs);
  Offer(QStringLiteral("next"));  // after a quiet while: at once again
  EXPECT_EQ(delivered, (std::vector<QString>{QStringLiteral("Диск"), QStringLiteral("next")}));
  Run(3 * TFrameThrottle::kFrameMs);
  EXPECT_EQ(delivered.size(), 2u);
}

TEST_F(FrameThrottleTest, ABurstGivesTheFirstAndTheLast) {
  for (int i = 0; i < 100000; ++i) Offer(QString::number(i));
  EXPECT_EQ(delivered, std::vector<QString>{QStringLiteral("0")});
  Run(5 * TFrameThrottle::kFrameMs);
  EXPECT_EQ(delivered, (std::vector<QString>{QStringLiteral("0"), QStringLiteral("99999")}));
}

TEST_F(FrameThrottleTest, ASteadyFloodGoesOutAboutOnceAFrameEndingWithTheLast) {
  QElapsedTimer clock;
  clock.start();
  int offered = 0;
  QTimer source;
  source.setInterval(0);
  QObject::connect(&source, &QTimer::timeout, [&] {
    for (int i = 0; i < 20; ++i) Offer(QString::number(++offered));
  });
  source.start();
  Run(400);
  source.stop();
  const qint64 elapsed = clock.elapsed();
  Run(5 * TFrameThrottle::kFrameMs);
  ASSERT_GT(offered, 2000);
  ASSERT_FALSE(delivered.empty());
  EXPECT_EQ(delivered.back(), QString::number(offered));
  // One a frame at most (and the first at once).
  EXPECT_LE(static_cast<qint64>(delivered.size()), elapsed / TFrameThrottle::kFrameMs + 2);
  EXPECT_GE(delivered.size(), 5u);  // the values go out during the flood, not only after it
}

TEST_F(FrameThrottleTest, ARequestMadeWhileTheActionRunsWaitsForItsReturn) {
  bool inside = false;
  std::vector<QString> seen;
  QString value;
  TFrameThrottle nested{[&] {
                          EXPECT_FALSE(inside) << "run inside the run before";
                          inside = true;
                          seen.push_back(value);
                          if (value == QStringLiteral("first")) {
                            // The receiver runs a modal loop, during which more requests come.
                            value = QStringLiteral("second");
                            nested.Request();
                            Run(5 * TFrameThrottle::kFrameMs);
                            value = QStringLiteral("third");
                            nested.Request();
                            Run(5 * TFrameThrottle::kFrameMs);
                          }
                          inside = false;
                        },
                        nullptr};
  value = QStringLiteral("first");
  nested.Request();
  EXPECT_EQ(seen, std::vector<QString>{QStringLiteral("first")});
  Run(5 * TFrameThrottle::kFrameMs);
  EXPECT_EQ(seen, (std::vector<QString>{QStringLiteral("first"), QStringLiteral("third")}));
}

TEST(ConsoleBudgetTest, SoManyASecondPassAndTheRestAreCounted) {
  using namespace std::chrono_literals;
  TConsoleBudget budget;
  const auto start = TConsoleBudget::TClock::time_point() + 100s;
  unsigned passed = 0;
  for (int i = 0; i < 10000; ++i) passed += budget.Take(start + i * 50us) ? 1 : 0;
  EXPECT_EQ(passed, TConsoleBudget::kPerSecond);  // all within half a second
  EXPECT_EQ(budget.LeftOut(), 0u);
  // The next second: the first message passes with the count of those left out.
  ASSERT_TRUE(budget.Take(start + 1s));
  EXPECT_EQ(budget.LeftOut(), 10000u - TConsoleBudget::kPerSecond);
  ASSERT_TRUE(budget.Take(start + 1s + 1ms));
  EXPECT_EQ(budget.LeftOut(), 0u);
  // A page that logs now and then loses nothing.
  unsigned calm = 0;
  for (int i = 0; i < 100; ++i) calm += budget.Take(start + 5s + i * 100ms) ? 1 : 0;
  EXPECT_EQ(calm, 100u);
}

}  // namespace
}  // namespace shell::engine
