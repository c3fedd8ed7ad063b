// The message boxes that the link handling shows, as Qt message boxes over the main window.
#pragma once

#include "platform/UserDialogs.h"

class QWidget;

namespace shell {

class TQtUserDialogs : public IUserDialogs {
 public:
  explicit TQtUserDialogs(QWidget* owner) : owner_(owner) {}
  void ShowError(const TString& text, const TString& caption) override;

 private:
  QWidget* owner_;
};

}  // namespace shell
