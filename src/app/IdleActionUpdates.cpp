/*
 * Ties the update callback to the GUI thread's event dispatcher, which signals each time it is
 * about to wait for events. The callback runs through Application()->Guarded.
 */
#include "app/IdleActionUpdates.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QThread>

#include "app/Application.h"

namespace shell {

TIdleActionUpdates::TIdleActionUpdates(QObject* parent, std::function<void()> update)
    : QObject(parent), update_(std::move(update)) {
  connect(QAbstractEventDispatcher::instance(QThread::currentThread()),
          &QAbstractEventDispatcher::aboutToBlock, this, &TIdleActionUpdates::OnAboutToBlock);
}

void TIdleActionUpdates::OnAboutToBlock() {
  if (updating_ || QApplication::activeModalWidget() != nullptr ||
      QApplication::activePopupWidget() != nullptr)
    return;
  // The flag keeps a nested event loop started by the update from running the update again.
  updating_ = true;
  Application()->Guarded(update_);
  updating_ = false;
}

}  // namespace shell
