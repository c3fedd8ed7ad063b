// The shell's windows on Qt's offscreen platform: captions exactly as given, and message boxes
// that fit on the screen whatever their text.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "app/MessageBoxes.h"
#include "app/OffscreenApplication.h"
#include "app/X11WindowName.h"

namespace shell {
namespace {

class WindowsTest : public ::testing::Test {
 protected:
  // SetUpTestSuite runs once before the suite's tests, so every test here shares one offscreen
  // application, which the widgets and message boxes need before they are created.
  static void SetUpTestSuite() { testing::EnsureOffscreenApplication("windows_test"); }
};

TEST_F(WindowsTest, TheCaptionIsTheTitleExactly) {
  const struct {
    const char* name;
    QString title;
  } cases[] = {
      {"modified marker in the middle", QStringLiteral("Help [*] page")},
      {"modified marker alone", QStringLiteral("[*]")},
      {"doubled marker", QStringLiteral("[*][*]")},
      {"marker in brackets", QStringLiteral("[[*]]")},
      {"ampersands", QStringLiteral("Tom & Jerry && &x")},
      {"tabs and newline", QStringLiteral("a\tb\t\tc\nd")},
      {"right-to-left marks", QString::fromUtf8("\u200f\u05e9\u05dc\u05d5\u05dd\u200f \u202eabc")},
      {"10,000 characters", QStringLiteral("[*]x&\t").repeated(2000)},
      {"leading and trailing spaces", QStringLiteral("  spaced  ")},
      {"empty", QString()},
  };
  QWidget window;
  // The window starts with a caption unlike every case, so the first case cannot pass on a caption
  // left over from before.
  window.setWindowTitle(QStringLiteral("MainForm"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetExactWindowTitle(&window, c.title);
    EXPECT_EQ(window.windowTitle(), c.title);
    // The window is never shown, so this needs SetExactWindowTitle to have left a native window
    // behind; without one the next comparison cannot be made.
    ASSERT_NE(window.windowHandle(), nullptr);
    EXPECT_EQ(window.windowHandle()->title(), c.title);  // what reaches the window system
  }
}

// Runs act on the message box that the next modal loop shows.
void OnNextBox(const std::function<void(QMessageBox&)>& act) {
  // A zero-delay single shot runs only once control is back in an event loop, which here is the
  // modal loop that ShowErrorBox starts; called at once, it would find no box yet.
  QTimer::singleShot(0, [act] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    act(*box);
  });
}

struct TSeenBox {
  QRect geometry;
  QRect okButton;  // in global coordinates
  bool okVisible = false;
  // True only when the box has a visible QPlainTextEdit whose vertical scroll bar has a nonzero
  // range, that is, text taller than its view.
  bool textScrolls = false;
  QString copied;
};

// The look is armed before ShowErrorBox because that call blocks until the box closes; capturing
// seen by reference holds because this frame outlives the modal loop.
TSeenBox ShowAndLook(const QString& text) {
  TSeenBox seen;
  OnNextBox([&seen](QMessageBox& box) {
    seen.geometry = box.frameGeometry();
    // The box is expected to have at least one button, and the first is taken for OK.
    QAbstractButton* ok = box.buttons().front();
    seen.okVisible = ok->isVisible();
    seen.okButton = QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size());
    QCoreApplication::processEvents();  // the box's layout settles
    auto* scrolling = box.findChild<QPlainTextEdit*>();
    seen.textScrolls = scrolling != nullptr && scrolling->isVisible() &&
                       scrolling->verticalScrollBar()->maximum() > 0;
    // Emptying the clipboard first means whatever is read back afterwards can only come from the
    // Ctrl+C sent to the box.
    QGuiApplication::clipboard()->clear();
    QKeyEvent copy(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
    QApplication::sendEvent(&box, &copy);
    seen.copied = QGuiApplication::clipboard()->text();
    // Clicking OK closes the box, ending the modal loop so that ShowErrorBox returns and seen can
    // be read.
    ok->click();
  });
  ShowErrorBox(nullptr, text, QStringLiteral("autorun"));
  return seen;
}

TEST_F(WindowsTest, AMessageBoxFitsOnTheScreenAndItsWholeTextIsCopied) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  const QString longPath =
      QStringLiteral("Не найден файл /media/disc/") + QStringLiteral("каталог/").repeated(12500);
  const struct {
    const char* name;
    QString text;
    bool scrolls;
  } cases[] = {
      {"short", QStringLiteral("Не найден файл /a.exe"), false},
      {"100 KB path", longPath, true},
      {"many lines", QStringLiteral("строка\n").repeated(3000), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TSeenBox seen = ShowAndLook(c.text);
    EXPECT_TRUE(screen.contains(seen.geometry))
        << "box " << seen.geometry.width() << "x" << seen.geometry.height();
    EXPECT_TRUE(seen.okVisible);
    EXPECT_TRUE(screen.contains(seen.okButton));
    EXPECT_EQ(seen.textScrolls, c.scrolls);
    // The copy must hold the whole text with a line break on each side, so a text that was cut or
    // merged with the buttons' captions fails.
    EXPECT_TRUE(seen.copied.contains(QStringLiteral("\n") + c.text + QStringLiteral("\n")));
  }
}

TEST_F(WindowsTest, AMessageBoxShowsItsTextAsItIsNeverAsMarkup) {
  const QString text = QStringLiteral("<b>Не найден</b> файл &amp; <i>x</i>");
  QString shown;
  OnNextBox([&shown](QMessageBox& box) {
    // A box that would read its text as markup leaves shown empty, so the comparison fails.
    shown = box.textFormat() == Qt::PlainText ? box.text() : QString();
    box.buttons().front()->click();
  });
  ShowErrorBox(nullptr, text, QString());
  EXPECT_EQ(shown, text);
}

}  // namespace
}  // namespace shell
