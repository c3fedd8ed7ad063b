// The application title: the executable's file name without its folder, cut before its first ".",
// every character after the first lower-cased ("AutoRun.Shell.exe" gives "Autorun").
#pragma once

#include "platform/TextConversion.h"
#include "sysutils/SysUtils.h"

namespace shell {

TString ApplicationTitleFromPath(TStringView executablePath, const ITextConversion& caseMapping);

}  // namespace shell
