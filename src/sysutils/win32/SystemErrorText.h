// Windows's own text for one of its error codes (GetLastError), in the user's language.
#pragma once

#include <string>

namespace shell {

// FormatMessageW's text of the code without the line break it ends in ("Модуль не найден." for
// 126 on a Russian Windows); empty when Windows has no text for it.
std::u16string SystemErrorText(unsigned long code);

}  // namespace shell
