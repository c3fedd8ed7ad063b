// The floor of the start-up benchmark: the least a Qt WebEngine program does to show a local page.
// One view in a 974 x 635 window, the page given on the command line, the window's title following
// the page's title. Nothing else: no toolbar, no scripts, no channel, no event handlers.
//   bare_view <file>
#include <QApplication>
#include <QFileInfo>
#include <QUrl>
#include <QWebEngineView>
#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: bare_view <file>\n");
    return 2;
  }
  const QString path = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  // As in the shell, only the program's name reaches Qt and Chromium.
  int qtArgc = 1;
  char* qtArgv[] = {argv[0], nullptr};
  QApplication application(qtArgc, qtArgv);

  QWebEngineView view;
  QObject::connect(&view, &QWebEngineView::titleChanged, &view, &QWidget::setWindowTitle);
  view.resize(974, 635);
  view.load(QUrl::fromLocalFile(path));
  view.show();
  return application.exec();
}
