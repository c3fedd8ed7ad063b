// Writes the start window's picture as a C++ include, for the folder's first step to show before
// Qt is loaded: the same window, drawn by the same widget, so the user sees one window throughout.
//   write-start-picture OUTPUT NAME
// NAME is the prefix of the constants written (kStartPicture); the picture is drawn at the scale
// that QT_SCALE_FACTOR gives, so the build writes one at 1x and one at 2x.
// The pixels are 0x00RRGGBB, run-length coded (count, pixel pairs): the picture is mostly flat.
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QTextStream>
#include <cstdio>
#include <vector>

#include "app/StartWindow.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: write-start-picture OUTPUT NAME\n");
    return 2;
  }
  const QString name = QString::fromLocal8Bit(argv[2]);
  QApplication application(argc, argv);
  shell::TStartWindow window;
  const QImage image = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
  if (image.isNull()) {
    std::fprintf(stderr, "write-start-picture: the window could not be drawn\n");
    return 1;
  }

  std::vector<std::pair<unsigned, unsigned>> runs;
  for (int y = 0; y < image.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const unsigned pixel = row[x] & 0xffffffu;
      if (!runs.empty() && runs.back().second == pixel) {
        ++runs.back().first;
      } else {
        runs.emplace_back(1u, pixel);
      }
    }
  }

  QFile output(QString::fromLocal8Bit(argv[1]));
  if (!output.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    std::fprintf(stderr, "write-start-picture: %s: %s\n", argv[1],
                 output.errorString().toLocal8Bit().constData());
    return 1;
  }
  QTextStream text(&output);
  text << "// Written by write-start-picture: the start window's pixels, run-length coded.\n"
       << "constexpr int " << name << "Width = " << image.width() << ";\n"
       << "constexpr int " << name << "Height = " << image.height() << ";\n"
       << "constexpr unsigned " << name << "Runs[] = {\n";
  int onLine = 0;
  for (const auto& [count, pixel] : runs) {
    text << count << "u, 0x" << QString::number(pixel, 16) << "u,";
    text << (++onLine % 8 == 0 ? "\n" : " ");
  }
  text << "};\n";
  text.flush();
  if (output.error() != QFileDevice::NoError) {
    std::fprintf(stderr, "write-start-picture: %s: %s\n", argv[1],
                 output.errorString().toLocal8Bit().constData());
    return 1;
  }
  return 0;
}
