// Runs the action updates whenever the GUI thread's event queue runs empty, as a class library's
// idle handling does: no polling timer, no wake-ups while idle. Nothing is updated while a modal
// dialog, a message box or a popup menu runs its own loop.
#pragma once

#include <QObject>
#include <functional>

namespace shell {

class TIdleActionUpdates : public QObject {
  Q_OBJECT
 public:
  TIdleActionUpdates(QObject* parent, std::function<void()> update);

 private:
  void OnAboutToBlock();
  std::function<void()> update_;
  bool updating_ = false;
};

}  // namespace shell
