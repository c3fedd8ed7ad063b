// The window's toolbar: a fixed height and a background that shades from the window colour at the
// top to a darker button face at the bottom, behind flat buttons.
#pragma once

#include <QToolBar>

namespace shell {

class TGradientToolBar : public QToolBar {
  Q_OBJECT
 public:
  TGradientToolBar(const QString& title, int height, QWidget* parent);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int height_;
};

}  // namespace shell
