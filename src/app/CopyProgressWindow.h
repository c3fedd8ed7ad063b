// The progress window of a long file copy, with a button that stops it. It appears only once a
// copy has run for about half a second, so short copies show nothing.
#pragma once

#include <QDialog>
#include <QElapsedTimer>

class QLabel;
class QProgressBar;

namespace shell {

class TCopyProgressWindow : public QDialog {
  Q_OBJECT

 public:
  explicit TCopyProgressWindow(QWidget* parent = nullptr);

  // The copy of source to target, total bytes, begins.
  void Begin(const QString& source, const QString& target, quint64 total);
  // Shows the progress (and the window, once the copy has run long enough) and handles the
  // pending events. False once the user has asked to stop.
  bool Progress(quint64 done, quint64 total);
  // The copy has ended: the window goes away.
  void Finish();
  bool StopRequested() const { return stopRequested_; }

 public slots:
  // "Отмена", Esc and the title bar's close button ask to stop; the window stays until Finish.
  void reject() override;

 private:
  QLabel* label_;
  QProgressBar* bar_;
  QElapsedTimer sinceBegin_;
  QElapsedTimer sinceRedraw_;
  bool stopRequested_ = false;
};

}  // namespace shell
