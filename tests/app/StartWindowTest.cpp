// The start window on Qt's offscreen platform: it is on the screen before the work begins, keeps
// the caller until the work has ended, and gives way to the first other window of the shell.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>
#include <QWindow>
#include <future>
#include <thread>

#include "app/OffscreenApplication.h"
#include "app/StartStep.h"
#include "app/StartWindow.h"

namespace shell {
namespace {

class StartWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing::EnsureOffscreenApplication("start_window_test"); }
};

TEST_F(StartWindowTest, TheWorkBeginsOnceTheWindowIsShownAndTheCallerWaitsForItsEnd) {
  TStartWindow window;
  std::promise<void> finish;
  std::thread worker;
  bool exposedAtStart = false;
  QElapsedTimer clock;
  window.ShowWhile([&] {
    exposedAtStart = window.isVisible() && window.windowHandle() != nullptr &&
                     window.windowHandle()->isExposed();
    clock.start();
    // The work ends later on a thread of its own; the events go on meanwhile.
    worker = std::thread([&finish] {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      finish.set_value();
    });
    return finish.get_future().share();
  });
  worker.join();
  EXPECT_TRUE(exposedAtStart);
  EXPECT_GE(clock.elapsed(), 300);
  EXPECT_TRUE(window.isVisible()) << "the window stays until another one shows";
  EXPECT_EQ(window.text(), QString::fromUtf8("Запуск диска..."));
}

TEST_F(StartWindowTest, NoWorkOrAFinishedOneLetsTheCallerGoOnAtOnce) {
  const std::function<std::shared_future<void>()> works[] = {
      [] { return std::shared_future<void>(); },
      [] {
        std::promise<void> done;
        done.set_value();
        return done.get_future().share();
      },
  };
  for (const auto& work : works) {
    TStartWindow window;
    QElapsedTimer clock;
    clock.start();
    window.ShowWhile(work);
    EXPECT_LT(clock.elapsed(), 2000);
    EXPECT_TRUE(window.isVisible());
  }
}

// The main window or an error box of its creation: the start window is gone before it shows, and
// only once.
TEST_F(StartWindowTest, TheFirstOtherWindowTakesItsPlace) {
  TStartWindow window;
  window.ShowWhile([] { return std::shared_future<void>(); });
  ASSERT_TRUE(window.isVisible());

  bool startWindowVisibleAtBoxShow = true;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    startWindowVisibleAtBoxShow = window.isVisible();
    box->accept();
  });
  QMessageBox::critical(nullptr, QString(), QStringLiteral("error"));
  EXPECT_FALSE(startWindowVisibleAtBoxShow);
  EXPECT_FALSE(window.isVisible());

  // Shown again by hand, it stays beside later windows: it watched for the first one only.
  window.show();
  QWidget later;
  later.show();
  EXPECT_TRUE(window.isVisible());
}

// The first step's window, kept by a pipe: it ends as the shell's first window shows, not with a
// widget inside a window, and at the latest when the shell lets it go.
TEST_F(StartWindowTest, TheFirstStepsWindowEndsWithTheShellsFirstWindow) {
  const auto ended = [](int reader) {
    char byte;
    return fcntl(reader, F_SETFL, O_NONBLOCK) == 0 && read(reader, &byte, 1) == 0;
  };
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  {
    TStartWindowRelease release(ends[1]);
    QWidget window;
    auto* inside = new QWidget(&window);
    inside->show();
    EXPECT_FALSE(ended(ends[0])) << "a child widget is no window of the shell";
    window.show();
    EXPECT_TRUE(ended(ends[0]));
  }
  close(ends[0]);

  ASSERT_EQ(pipe(ends), 0);
  { TStartWindowRelease release(ends[1]); }
  EXPECT_TRUE(ended(ends[0])) << "let go without a window";
  close(ends[0]);
}

}  // namespace
}  // namespace shell
