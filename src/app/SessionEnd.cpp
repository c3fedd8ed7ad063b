#include "app/SessionEnd.h"

#include <QSocketNotifier>

namespace shell {

TSessionEnd::TSessionEnd(QObject* parent, std::function<void()> endProcess)
    : QObject(parent), endProcess_(std::move(endProcess)) {
  if (endSignals_.Descriptor() < 0) return;
  notifier_ = new QSocketNotifier(endSignals_.Descriptor(), QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] {
    // Taken, so that one signal is handled once (the end may have to wait for a copy).
    endSignals_.Take();
    endProcess_();
  });
}

TSessionEnd::~TSessionEnd() {
  delete notifier_;  // before the pipe it watches is closed
}

}  // namespace shell
