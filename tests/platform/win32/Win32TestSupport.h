// What the Win32 layer's tests share: UTF-8 <-> UTF-16 for paths, the programs that lie beside the
// test, and whether Wine runs the test.
#pragma once

#include <string>

#include "platform/TempFolder.h"
#include "platform/win32/Win32Api.h"
#include "platform/win32/Win32Platform.h"

namespace shell::testing {

inline TString U16(const std::string& utf8) {
  return Utf8ToUtf16(utf8);
}
inline std::string U8(const TString& utf16) {
  return Utf16ToUtf8(utf16);
}
inline const wchar_t* Wide(const TString& text) {
  return reinterpret_cast<const wchar_t*>(text.c_str());
}

// A file that the build puts beside the test executable.
inline std::string Beside(const std::string& name) {
  return U8(TWin32Platform().AppDir()) + WithSeparators(name);
}

// Wine's ntdll has an export of its own that Windows's lacks.
inline bool RunningUnderWine() {
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

}  // namespace shell::testing
