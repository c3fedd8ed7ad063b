// The Qt side of the copy, on Qt's offscreen platform: the boxes' captions, texts and buttons, and
// the progress window's way to stop.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <chrono>
#include <fstream>
#include <functional>
#include <thread>

#include "app/CopyProgressWindow.h"
#include "app/QtCopyDialogs.h"
#include "platform/CopyTexts.h"
#include "platform/posix/PosixFileCopy.h"

namespace shell {
namespace {

// Fixture for the Qt copy UI. It sets up one QApplication for the whole suite, on the offscreen
// platform, and gives helpers that drive the modal message boxes, which would otherwise block the
// test.
class CopyUiTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Must be set before the QApplication is built, because the platform plugin is chosen from the
    // environment at construction.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Static because QApplication keeps referring to argc and argv for as long as it lives.
    static int argc = 1;
    static char name[] = "copy_ui_test";
    static char* argv[] = {name, nullptr};
    // Never destroyed: Qt's own globals may be gone by the time static destructors run.
    if (QApplication::instance() == nullptr) new QApplication(argc, argv);
  }

  // Runs act on the message box that the next modal loop shows.
  static void OnNextBox(const std::function<void(QMessageBox&)>& act) {
    // A zero-delay timer runs only when some event loop handles events. Here that is the modal
    // loop of the box opened by the very next Confirm or ShowError, so activeModalWidget is that
    // box. Call this before the call that opens the box. If no box is modal, the ASSERT leaves
    // only this lambda, and act is not run.
    QTimer::singleShot(0, [act] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      act(*box);
    });
  }

  // Sorted so the comparison does not depend on the order in which the box lays out its buttons.
  static QStringList ButtonTexts(const QMessageBox& box) {
    QStringList texts;
    for (QAbstractButton* button : box.buttons()) texts << button->text();
    texts.sort();
    return texts;
  }
};

TEST_F(CopyUiTest, ReplaceQuestionCarriesTheCaptionAndAnswersYesOrNo) {
  TQtCopyDialogs dialogs;
  // One pass per answer: clicking Yes must make Confirm return true, and clicking No must make it
  // return false.
  for (const auto& [button, expected] :
       {std::pair{QMessageBox::Yes, true}, std::pair{QMessageBox::No, false}}) {
    QString title, text;
    QStringList buttons;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // Button is copied into the callback. The other locals are taken by reference, which works
    // because the callback runs inside Confirm, while they still exist.
    OnNextBox([&, button = button](QMessageBox& box) {
      title = box.windowTitle();
      text = box.text();
      icon = box.icon();
      buttons = ButtonTexts(box);
      box.button(button)->click();
    });
    // Confirm blocks in the box's modal loop until the queued callback clicks a button.
    EXPECT_EQ(dialogs.Confirm(u"Файл \"/tmp/a\" уже существует.", kReplaceCaption), expected);
    EXPECT_EQ(title, QString::fromStdU16String(kReplaceCaption));
    EXPECT_EQ(text, QStringLiteral("Файл \"/tmp/a\" уже существует."));
    EXPECT_EQ(icon, QMessageBox::Question);
    // Sorted by UTF-16 units, "Да" (Д, U+0414) comes before "Нет" (Н, U+041D).
    EXPECT_EQ(buttons, (QStringList{QStringLiteral("Да"), QStringLiteral("Нет")}));
  }
}

// Escape sent straight to the box counts as a refusal, so Confirm returns false and no button
// click is needed.
TEST_F(CopyUiTest, EscapeDeclinesTheReplacement) {
  TQtCopyDialogs dialogs;
  OnNextBox([](QMessageBox& box) {
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&box, &escape);
  });
  EXPECT_FALSE(dialogs.Confirm(u"?", u"Вопрос"));
}

TEST_F(CopyUiTest, ErrorBoxHasTheCriticalIconAndOneButton) {
  TQtCopyDialogs dialogs;
  QString title, text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  qsizetype buttons = 0;
  OnNextBox([&](QMessageBox& box) {
    title = box.windowTitle();
    text = box.text();
    icon = box.icon();
    buttons = box.buttons().size();
    // The only button is clicked to close the box; otherwise ShowError would never return.
    box.buttons().front()->click();
  });
  dialogs.ShowError(u"Не удалось создать файл", kCopyErrorCaption);
  EXPECT_EQ(title, QString::fromStdU16String(kCopyErrorCaption));
  EXPECT_EQ(text, QStringLiteral("Не удалось создать файл"));
  EXPECT_EQ(icon, QMessageBox::Critical);
  EXPECT_EQ(buttons, 1);
}

TEST_F(CopyUiTest, ProgressWindowStopsOnItsButtonAndOnEscape) {
  // Both ways of stopping must have the same effect. Progress returns true before the stop and
  // false after it, StopRequested is set, and Finish hides the window.
  for (bool useEscape : {false, true}) {
    TCopyProgressWindow window;
    window.Begin(QStringLiteral("/src/a.bin"), QStringLiteral("/dst/a.bin"));
    EXPECT_TRUE(window.Progress(10, 100));
    if (useEscape) {
      QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      QApplication::sendEvent(&window, &escape);
    } else {
      QPushButton* stop = nullptr;
      for (QPushButton* button : window.findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("Отмена")) stop = button;
      ASSERT_NE(stop, nullptr);
      stop->click();
    }
    EXPECT_FALSE(window.Progress(20, 100));
    EXPECT_TRUE(window.StopRequested());
    window.Finish();
    EXPECT_FALSE(window.isVisible());
  }
}

// A copy that goes on long enough brings the window up with its texts, and the title bar's close
// button stops the copy as "Отмена" does.
TEST_F(CopyUiTest, LongCopyShowsTheWindowAndItsCloseButtonStopsIt) {
  // Total is 1 GiB, and each step adds 1 KiB about every millisecond. Even a full 30 s run reaches
  // only about 30 MiB, so the copy never looks finished before the window shows.
  constexpr quint64 kTotal = 1u << 30;
  TCopyProgressWindow window;
  window.Begin(QStringLiteral("/src/Годовой отчёт.pdf"), QStringLiteral("/dst/копия.pdf"));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  quint64 done = 0;
  while (!window.isVisible() && std::chrono::steady_clock::now() < deadline) {
    done += 1u << 10;
    // True means no stop was requested. A false here would end the test before the window is
    // checked.
    ASSERT_TRUE(window.Progress(done, kTotal));
    std::this_thread::sleep_for(std::chrono::milliseconds(1));  // a slow copy
  }
  ASSERT_TRUE(window.isVisible());
  EXPECT_EQ(window.windowTitle(), QStringLiteral("Копирование"));
  QStringList labels;
  for (const QLabel* label : window.findChildren<QLabel*>()) labels << label->text();
  // There must be exactly one label. It names only the source file's name and the target's folder:
  // "/dst/копия.pdf" gives "/dst".
  EXPECT_EQ(labels, QStringList{QStringLiteral("Копирование файла «Годовой отчёт.pdf»\nв «/dst»")});

  // close() delivers the same close event as the title bar's close button.
  window.close();
  EXPECT_FALSE(window.Progress(done + 1, kTotal));
  EXPECT_TRUE(window.StopRequested());
  window.Finish();
  EXPECT_FALSE(window.isVisible());
}

TEST_F(CopyUiTest, DeclinedReplacementThroughTheQtQuestionKeepsTheFile) {
  QTemporaryDir dir;
  const std::string source = (dir.path() + "/a.txt").toStdString();
  const std::string target = (dir.path() + "/b.txt").toStdString();
  std::ofstream(source) << "new";
  std::ofstream(target) << "old";
  // Source and target lists each end with two NULs. The strings must outlive PosixFileOperation,
  // because the request holds only pointers into them.
  const std::u16string from = Utf8ToUtf16(source) + u'\0' + u'\0';
  const std::u16string to = Utf8ToUtf16(target) + u'\0' + u'\0';
  TFileOperationRequest request;
  request.From = from.c_str();
  request.To = to.c_str();
  TQtCopyDialogs dialogs;
  OnNextBox([](QMessageBox& box) { box.button(QMessageBox::No)->click(); });
  EXPECT_EQ(PosixFileOperation(request, dialogs), kCopyCancelled);
  std::ifstream in(target);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old");
  // Hidden entries are counted, so a leftover temporary dot-file would make the count exceed 2.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

// The end of the session while the copy waits for the user or copies: the copy stops, cleans up,
// and only then is the process ended, once, from the event loop.
TEST_F(CopyUiTest, TheEndOfTheSessionStopsTheCopyAndEndsOnlyAfterItsCleanUp) {
  enum class TMoment { ReplaceQuestion, ErrorBox, Copying };
  const struct {
    const char* name;
    TMoment moment;
  } cases[] = {
      {"during the replace question", TMoment::ReplaceQuestion},
      {"during the error box", TMoment::ErrorBox},
      {"during the copy", TMoment::Copying},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    const QString source = dir.path() + "/src/big.bin";
    const QString targetFolder = dir.path() + "/dst";
    QDir().mkpath(dir.path() + "/src");
    QDir().mkpath(targetFolder);
    // 8 MiB (8388608 bytes), so the copy reports progress and the queued EndSession can run during
    // it.
    const std::string big(8u << 20, 'x');
    std::ofstream(source.toStdString(), std::ios::binary) << big;
    QString target = targetFolder + "/big.bin";
    if (c.moment == TMoment::ReplaceQuestion) std::ofstream(target.toStdString()) << "old";
    // mkpath makes both dst/big.bin and dst/big.bin/big.bin folders. A folder therefore stands at
    // the target name and at that name inside it.
    if (c.moment == TMoment::ErrorBox) QDir().mkpath(target + "/big.bin");  // a folder in the way

    TQtCopyDialogs dialogs;
    int ended = 0;
    bool operationReturned = false;
    bool endedBeforeReturn = false;
    // Counts the calls, and notes whether the last one came before PosixFileOperation returned.
    const auto endProcess = [&] {
      ++ended;
      endedBeforeReturn = !operationReturned;
    };
    if (c.moment == TMoment::Copying) {
      // The first progress report handles the pending events, this one among them.
      QTimer::singleShot(0, [&] { dialogs.EndSession(endProcess); });
    } else {
      // For the two box moments, the session ends from inside the box's own modal loop.
      OnNextBox([&](QMessageBox&) { dialogs.EndSession(endProcess); });
    }
    const std::u16string from = source.toStdU16String() + u'\0' + u'\0';
    const std::u16string to = target.toStdU16String() + u'\0' + u'\0';
    TFileOperationRequest request;
    request.From = from.c_str();
    request.To = to.c_str();
    const int result = PosixFileOperation(request, dialogs);
    operationReturned = true;
    EXPECT_NE(result, 0);
    // Right after the return nothing has ended yet: the end must be queued, not run inside the
    // operation.
    EXPECT_EQ(ended, 0);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);  // no box is left open
    // Nothing but what was there before: no temporary file, no partial target.
    QStringList expected;
    // Whatever was already in place stays. That is the old file for ReplaceQuestion and the
    // blocking folder for ErrorBox; nothing stays for Copying.
    if (c.moment != TMoment::Copying) expected << QStringLiteral("big.bin");
    EXPECT_EQ(QDir(targetFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              expected);
    if (c.moment == TMoment::ReplaceQuestion) {
      std::ifstream in(target.toStdString());
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old");
    }
    // Running the pending events must now end the process exactly once, and after the operation
    // has returned.
    QCoreApplication::processEvents();
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(endedBeforeReturn);
  }
}

// With no copy under way, EndSession calls back at once, with no event loop needed.
TEST_F(CopyUiTest, TheEndOfTheSessionWithoutACopyEndsAtOnce) {
  TQtCopyDialogs dialogs;
  int ended = 0;
  dialogs.EndSession([&] { ++ended; });
  EXPECT_EQ(ended, 1);
}

}  // namespace
}  // namespace shell
