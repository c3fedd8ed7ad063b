/*
 * Fetches Windows's text for an error code through FormatMessageW, which allocates the buffer
 * itself, and trims the line breaks and spaces at its end.
 */
#include "sysutils/win32/SystemErrorText.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace shell {

std::u16string SystemErrorText(unsigned long code) {
  wchar_t* buffer = nullptr;
  // Language 0: the thread's, then the user's, then the system's language, then English.
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ALLOCATE_BUFFER,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::u16string text;
  // wchar_t is UTF-16 on Windows, so the buffer is read as char16_t.
  if (length != 0 && buffer != nullptr)
    text.assign(reinterpret_cast<const char16_t*>(buffer), length);
  LocalFree(buffer);
  while (!text.empty() && (text.back() == u'\r' || text.back() == u'\n' || text.back() == u' '))
    text.pop_back();
  return text;
}

}  // namespace shell
