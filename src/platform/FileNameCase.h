// Content written on a case-insensitive disc names its files in any case ("Images/Logo.GIF" for
// images/logo.gif). This finds the entry that such a name stands for, as the disc's own system
// would open it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "sysutils/SysUtils.h"

namespace shell {

// The path as spelled on disk, found by the platform's case-insensitive resolution of file names,
// or nothing when no entry is found. Safe on any thread.
std::optional<TString> ResolveFileNameCase(const TString& path);
// The same for a path in the system's bytes, which need not be UTF-8.
std::optional<std::string> ResolveNativeFileNameCase(std::string_view path);

}  // namespace shell
