// The end of the user's session: the session manager or the system asks the process to end with
// SIGTERM (SIGHUP when the terminal goes, SIGINT for Ctrl+C there). The shell then ends as when its
// window is closed, with exit code 0, from its own event loop rather than inside the signal
// handler.
#pragma once

#include <QObject>
#include <functional>

#include "platform/posix/EndSignals.h"

class QSocketNotifier;

namespace shell {

class TSessionEnd : public QObject {
  Q_OBJECT
 public:
  TSessionEnd(QObject* parent, std::function<void()> endProcess);
  ~TSessionEnd() override;

 private:
  std::function<void()> endProcess_;
  TEndSignals endSignals_;
  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace shell
