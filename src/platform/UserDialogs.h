// What the platform layer shows the user on the system's behalf. The GUI supplies it; tests record.
#pragma once

#include "sysutils/SysUtils.h"

namespace shell {

class IUserDialogs {
 public:
  virtual ~IUserDialogs() = default;
  // A modal message box with the error icon and one OK button; the caption exactly as given.
  virtual void ShowError(const TString& text, const TString& caption) = 0;
};

}  // namespace shell
