// The text of the standard error report for an exception that reached the application object.
#pragma once

#include <exception>
#include <optional>

#include "sysutils/SysUtils.h"

namespace shell {

// The message to show, or nothing for the silent abort. The innermost inner exception's message
// is shown when it is not empty, else the exception's own; a "." follows a text whose last
// character's code is above that of ".".
std::optional<TString> ErrorReportText(const std::exception_ptr& error);

}  // namespace shell
