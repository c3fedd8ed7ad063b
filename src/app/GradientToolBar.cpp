/*
 * A fixed-height toolbar that cannot be moved or floated, with a top-to-bottom gradient
 * background. Both size hints keep Qt's width but report the height given to the constructor, so a
 * layout never shrinks it to its buttons.
 */
#include "app/GradientToolBar.h"

#include <QLayout>
#include <QLinearGradient>
#include <QPainter>

namespace shell {

TGradientToolBar::TGradientToolBar(const QString& title, int height, QWidget* parent)
    : QToolBar(title, parent), height_(height) {
  setMovable(false);
  setFloatable(false);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setFixedHeight(height);
  setContentsMargins(0, 0, 0, 0);
  // The layout has margins and spacing of its own; without zeroing them the buttons would not sit
  // flush with the painted edges.
  layout()->setContentsMargins(0, 0, 0, 0);
  layout()->setSpacing(0);
}

// QToolBar shrinks itself to its buttons' height; the designed height holds instead.
QSize TGradientToolBar::sizeHint() const {
  return {QToolBar::sizeHint().width(), height_};
}

QSize TGradientToolBar::minimumSizeHint() const {
  return {QToolBar::minimumSizeHint().width(), height_};
}

void TGradientToolBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QLinearGradient gradient(0, 0, 0, height());
  gradient.setColorAt(0, palette().color(QPalette::Window));
  // darker(118) divides the colour's value by 1.18: a button face of value 236 ends at 200.
  gradient.setColorAt(1, palette().color(QPalette::Button).darker(118));
  painter.fillRect(rect(), gradient);
}

}  // namespace shell
