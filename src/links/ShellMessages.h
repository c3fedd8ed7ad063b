// The texts of the message boxes that the link handling shows, in one place: the shell's code
// shows them, and a tool that predicts what the user will see tells them apart by them.
#pragma once

#include "sysutils/SysUtils.h"

namespace shell {

// A missing launcher or program (the path as tested); the box has an empty caption.
inline constexpr TStringView kMissingFileFormat = u"Не найден файл %s";
// The desktop could not open a file (the path, then ShellErrorText of the failure code).
inline constexpr TStringView kOpenFailedFormat =
    u"Возникла ошибка при открытии файла \"%s\":\n\r\n\r\n\r%s";
inline constexpr TStringView kOpenFailedCaption = u"Не удалось открыть файл";

}  // namespace shell
