#include "app/BackArrowIcon.h"

#include <QApplication>
#include <QIconEngine>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>

namespace shell {
namespace {

// The arrow on a grid of 32 x 32, the picture's size at scale 1: its point at the left, the head
// as tall as the picture less its margins, the shaft a third of that.
constexpr double kGrid = 32;
constexpr QPointF kOutline[] = {{3, 16},    {15.5, 4.5}, {15.5, 11},  {29.5, 11},
                                {29.5, 21}, {15.5, 21},  {15.5, 27.5}};
const QColor kEdge(13, 63, 138);
const QColor kLight(45, 120, 222);
const QColor kDark(24, 84, 178);

void PaintArrow(QPainter& painter, const QRectF& area) {
  const double unit = std::min(area.width(), area.height()) / kGrid;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.translate(area.center() - QPointF(kGrid, kGrid) * unit / 2);
  painter.scale(unit, unit);
  QPainterPath arrow;
  arrow.addPolygon(QPolygonF(std::begin(kOutline), std::end(kOutline)));
  arrow.closeSubpath();
  QLinearGradient fill(0, 4.5, 0, 27.5);
  fill.setColorAt(0, kLight);
  fill.setColorAt(1, kDark);
  painter.setBrush(fill);
  QPen edge(kEdge, 1.0);
  edge.setJoinStyle(Qt::MiterJoin);
  painter.setPen(edge);
  painter.drawPath(arrow);
  painter.restore();
}

class TBackArrowEngine : public QIconEngine {
 public:
  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    // Through a picture of the device's own pixels, so that the disabled look is the style's.
    const qreal ratio = painter->device() != nullptr ? painter->device()->devicePixelRatioF() : 1;
    QPixmap picture = pixmap(rect.size() * ratio, mode, state);
    picture.setDevicePixelRatio(ratio);
    painter->drawPixmap(rect, picture);
  }

  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
    QPixmap picture(size);
    picture.fill(Qt::transparent);
    {
      QPainter painter(&picture);
      PaintArrow(painter, QRectF(QPointF(0, 0), QSizeF(size)));
    }
    if (mode != QIcon::Normal) {
      QStyleOption option;
      option.palette = QApplication::palette();
      if (const QStyle* style = QApplication::style()) {
        QPixmap generated = style->generatedIconPixmap(mode, picture, &option);
        if (!generated.isNull()) return generated;
      }
    }
    return picture;
  }

  QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }

  QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return {QSize(kGrid, kGrid)}; }

  QIconEngine* clone() const override { return new TBackArrowEngine; }

  QString key() const override { return QStringLiteral("TBackArrowEngine"); }
};

}  // namespace

QIcon BackArrowIcon() {
  return QIcon(new TBackArrowEngine);
}

}  // namespace shell
