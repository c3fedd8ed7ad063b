// A small demo program for the sample content: a window that says it was started.
#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QLabel label(QString::fromUtf8("Демонстрационная программа запущена."));
  label.setWindowTitle(QString::fromUtf8("Демонстрационная программа"));
  label.setAlignment(Qt::AlignCenter);
  label.setMargin(40);
  label.show();
  return application.exec();
}
