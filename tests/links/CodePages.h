// The code pages that the decoding tests name, converted by the platform layer of the build: iconv
// with Windows's tables on POSIX, Windows's own conversions on Windows.
#pragma once

#include <map>

#ifdef _WIN32
#include "platform/win32/Win32Text.h"
#else
#include "platform/posix/IconvText.h"
#endif

namespace shell::testing {

#ifdef _WIN32
using TCodePageText = TWin32Text;
#else
using TCodePageText = TIconvText;
#endif

inline const ITextConversion& CodePage(int codePage) {
  static std::map<int, TCodePageText> texts;
  return texts.try_emplace(codePage, codePage).first->second;
}

}  // namespace shell::testing
