// A TChromium with the real engine module in a shown host window, the events it raises recorded,
// and small fixture pages in a temporary folder. Pages made by Page() are blocks at fixed places
// (block i at top 60 * i, 50 pixels high) and set their title to "<title>:ready" once painted.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "engine/Chromium.h"

// Readable strings in the failure messages.
inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}

namespace shell::testing {

inline QString Q(const TString& text) {
  return QString::fromStdU16String(text);
}
inline TString T(const QString& text) {
  return text.toStdU16String();
}

struct TBrowseEvent {
  QString url;
  bool isMain;
  TCefHandlerNavtype navType;
  bool isRedirect;
};

struct TMenuEvent {
  QString link;
  QPoint screen;
};

// The window that hosts the view; it notes the keys that reach it.
class THostWindow : public QWidget {
 public:
  std::vector<int> keys;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    keys.push_back(event->key());
    QWidget::keyPressEvent(event);
  }
};

struct TBlock {
  QString tag;         // "a" or "div"
  QString attributes;  // e.g. href="page2.html" target="_blank"
  QString text = QStringLiteral("block");
};

// For links whose navigation is cancelled: a click also starts ticks in the title ("tick 1" ..
// "tick 5", 100 ms apart), so a test can see the document stay in place well after the event.
inline const QString kTicks = QStringLiteral(
    "function startTicks() { var n = 0; var timer = setInterval(function () {"
    " document.title = 'tick ' + (++n); if (n === 5) clearInterval(timer); }, 100); }");

class EngineTest : public ::testing::Test {
 protected:
  static constexpr int kWait = 30000;  // upper bound of every wait, in milliseconds

  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    EngineLibraryPath = T(QStringLiteral(SHELL_ENGINE_MODULE));
    EngineLocalesPath = T(QStringLiteral(SHELL_ENGINE_LOCALES));
    SetCefExceptionHandler([this](const std::exception_ptr& error) { errors.push_back(error); });
    host = std::make_unique<THostWindow>();
    host->resize(800, 600);
    auto* layout = new QVBoxLayout(host.get());
    layout->setContentsMargins(0, 0, 0, 0);
    chromium = new TChromium(host.get());
    chromium->ContentFolder = T(dir_.path());
    layout->addWidget(chromium);
    AttachRecorders();
    host->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
  }

  void TearDown() override {
    host.reset();
    SetCefExceptionHandler(nullptr);
  }

  void AttachRecorders() {
    chromium->OnBeforeBrowse = [this](void* sender, ICefBrowser* browser, ICefFrame* frame,
                                      const ICefRequest& request, TCefHandlerNavtype navType,
                                      bool isRedirect, bool& Result) {
      EXPECT_EQ(sender, chromium);
      EXPECT_EQ(browser, chromium->Browser());
      EXPECT_FALSE(Result);
      browses.push_back({Q(request.GetUrl()), frame->IsMain(), navType, isRedirect});
      Result = cancelBrowse(browses.back());
    };
    chromium->OnBeforePopup = [this](void* sender, ICefBrowser*, const TCefPopupFeatures&,
                                     TCefWindowInfo&, TString& url, ICefClient*& client,
                                     bool& Result) {
      EXPECT_EQ(sender, chromium);
      EXPECT_FALSE(Result);
      EXPECT_EQ(client, nullptr);
      popups.push_back(Q(url));
      Result = popupResult;
      if (onPopup) onPopup(url);
    };
    chromium->OnBeforeMenu = [this](void*, ICefBrowser* browser, const TCefMenuInfo& info,
                                    bool& Result) {
      EXPECT_EQ(browser, chromium->Browser());
      EXPECT_FALSE(Result);
      menus.push_back(
          {QString::fromUtf16(info.LinkUrl.Str, static_cast<qsizetype>(info.LinkUrl.Length)),
           QPoint(info.X, info.Y)});
      Result = menuResult;
    };
    chromium->OnTitleChange = [this](void*, ICefBrowser*, const TString& title, bool& Result) {
      EXPECT_FALSE(Result);
      titles.push_back(Q(title));
    };
  }

  // Writes a page into the temporary folder and gives its absolute path.
  QString WritePage(const QString& name, const QString& html) {
    QString path = dir_.filePath(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(html.toUtf8());
    return path;
  }
  QString FileUrl(const QString& name) const {
    return QUrl::fromLocalFile(dir_.filePath(name)).toString(QUrl::FullyEncoded);
  }
  QString Folder() const { return dir_.path(); }

  static QString Page(const QString& title, const std::vector<TBlock>& blocks,
                      const QString& script = QString(), const QString& extra = QString()) {
    QString html = QStringLiteral(
                       "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>%1</title>"
                       "<style>body{margin:0} .b{position:absolute;left:0;width:400px;"
                       "height:50px;display:block;background:#ddd}</style></head><body>")
                       .arg(title);
    for (std::size_t i = 0; i < blocks.size(); ++i) {
      html += QStringLiteral("<%1 class=\"b\" style=\"top:%2px\" %3>%4</%1>")
                  .arg(blocks[i].tag)
                  .arg(60 * i)
                  .arg(blocks[i].attributes, blocks[i].text);
    }
    html += extra;
    html += QStringLiteral(
                "<script>%1\naddEventListener('load', function () { requestAnimationFrame("
                "function () { requestAnimationFrame(function () { document.title = '%2:ready'; "
                "}); }); });</script></body></html>")
                .arg(script, title);
    return html;
  }

  bool WaitUntil(const std::function<bool()>& done, int milliseconds = kWait) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
      if (clock.elapsed() > milliseconds) return false;
      QEventLoop loop;
      QTimer::singleShot(10, &loop, &QEventLoop::quit);
      loop.exec();
    }
    return true;
  }
  bool TitleIs(const QString& title) const { return !titles.empty() && titles.back() == title; }
  bool WaitForTitle(const QString& title) {
    return WaitUntil([&] { return TitleIs(title); });
  }
  // For a page whose scripts change the title again soon after: whether it was shown once the
  // first `from` titles had been.
  bool WaitForTitleAfter(std::size_t from, const QString& title) {
    return WaitUntil([&] {
      return std::find(titles.begin() + static_cast<std::ptrdiff_t>(from), titles.end(), title) !=
             titles.end();
    });
  }
  // Navigates to a page of the folder and waits until it has painted.
  void Open(const QString& name, const QString& title) {
    chromium->Navigate(T(dir_.filePath(name)));
    ASSERT_TRUE(WaitForTitle(title + QStringLiteral(":ready")));
  }

  // The engine's view widget (a QWebEngineView, reached through Qt's meta-object system only),
  // and the render widget that gets its input.
  QWidget* View() const {
    for (QWidget* widget : chromium->findChildren<QWidget*>()) {
      if (widget->inherits("QWebEngineView")) return widget;
    }
    return nullptr;
  }
  QWidget* RenderWidget() const {
    QWidget* view = View();
    return view ? view->focusProxy() : nullptr;
  }
  QString ViewUrl() const { return View()->property("url").toUrl().toString(QUrl::FullyEncoded); }

  static QPoint BlockPoint(int block) { return QPoint(200, 60 * block + 25); }
  void Click(int block, Qt::MouseButton button = Qt::LeftButton) {
    QWidget* target = RenderWidget();
    ASSERT_NE(target, nullptr);
    QTest::mouseClick(target, button, Qt::NoModifier, BlockPoint(block));
  }

  // Clicks at point until done holds, for a page that gives no sign of having painted (the
  // module's own pages): the engine takes no input on a page before it has painted. The pause
  // grows, so that a slow answer to a click that was taken is not met by a second one.
  bool ClickUntil(QPoint point, const std::function<bool()>& done) {
    for (int pause = 250; pause <= kWait; pause *= 2) {
      if (QWidget* target = RenderWidget())
        QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, point);
      if (WaitUntil(done, pause)) return true;
    }
    return false;
  }

  static QMenu* OpenMenu() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (auto* menu = qobject_cast<QMenu*>(widget); menu && menu->isVisible()) return menu;
    }
    return nullptr;
  }

  // The windows on the screen: what the user would see open. (Qt WebEngine makes hidden
  // helper windows of its own now and then; they are no window the user sees.)
  static std::set<QWindow*> ShownWindows() {
    std::set<QWindow*> shown;
    for (QWindow* window : QGuiApplication::topLevelWindows())
      if (window->isVisible()) shown.insert(window);
    return shown;
  }

  std::vector<TBrowseEvent> BrowsesTo(const QString& url) const {
    std::vector<TBrowseEvent> found;
    for (const auto& event : browses)
      if (event.url == url) found.push_back(event);
    return found;
  }

  std::unique_ptr<THostWindow> host;
  TChromium* chromium = nullptr;

  std::vector<TBrowseEvent> browses;
  std::vector<QString> popups;
  std::vector<TMenuEvent> menus;
  std::vector<QString> titles;
  std::vector<std::exception_ptr> errors;

  std::function<bool(const TBrowseEvent&)> cancelBrowse = [](const TBrowseEvent&) { return false; };
  bool popupResult = false;
  bool menuResult = false;
  std::function<void(const TString&)> onPopup;

 private:
  QTemporaryDir dir_;
};

}  // namespace shell::testing
