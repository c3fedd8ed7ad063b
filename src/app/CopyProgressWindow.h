// The progress window of a long file copy, with a button that stops it. It appears once a copy
// has run for half a second, or earlier when its progress shows that it will take longer than
// that, so short copies show nothing.
#pragma once

#include <QProgressDialog>

namespace shell {

class TCopyProgressWindow : public QProgressDialog {
  Q_OBJECT

 public:
  explicit TCopyProgressWindow(QWidget* parent = nullptr);

  // The copy of source to target begins.
  void Begin(const QString& source, const QString& target);
  // Shows the progress (and the window, once the copy has run long enough) and handles the
  // pending events. False once the user has asked to stop.
  bool Progress(quint64 done, quint64 total);
  // The copy has ended: the window goes away.
  void Finish();
  bool StopRequested() const { return wasCanceled(); }

 public slots:
  // Esc asks to stop, as "Отмена" and the title bar's close button do; the window goes at once.
  void reject() override;
};

}  // namespace shell
