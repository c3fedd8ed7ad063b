/*
 * Wraps WideCharToMultiByte, MultiByteToWideChar and CharLowerBuffW for the object's code page.
 * The conversions make two calls: the first gets the output size, the second converts into a
 * buffer of exactly that size.
 */
#include "platform/win32/Win32Text.h"

#include <climits>

#include "platform/win32/Win32Api.h"

namespace shell {

namespace {

int LengthOf(std::size_t size) {
  // The Windows calls take int lengths, so a longer text throws EConvertError instead of being
  // silently truncated.
  if (size > static_cast<std::size_t>(INT_MAX)) throw EConvertError(u"The text is too long");
  return static_cast<int>(size);
}

const wchar_t* Wide(const char16_t* text) {
  return reinterpret_cast<const wchar_t*>(text);
}

}  // namespace

std::string TWin32Text::ToAnsi(TStringView text) const {
  // An empty text gives an empty result without calling Windows.
  if (text.empty()) return {};
  const int length = LengthOf(text.size());
  // The explicit length makes the result exclude a terminating NUL, and it lets embedded NULs
  // convert too.
  const int size =
      WideCharToMultiByte(codePage_, 0, Wide(text.data()), length, nullptr, 0, nullptr, nullptr);
  // A size of 0 means the sizing call failed, and the result stays empty.
  std::string out(static_cast<std::size_t>(size), '\0');
  if (size > 0)
    WideCharToMultiByte(codePage_, 0, Wide(text.data()), length, out.data(), size, nullptr,
                        nullptr);
  return out;
}

TString TWin32Text::FromAnsi(std::string_view bytes) const {
  if (bytes.empty()) return {};
  const int length = LengthOf(bytes.size());
  const int size = MultiByteToWideChar(codePage_, 0, bytes.data(), length, nullptr, 0);
  TString out(static_cast<std::size_t>(size), u'\0');
  if (size > 0)
    MultiByteToWideChar(codePage_, 0, bytes.data(), length, reinterpret_cast<wchar_t*>(out.data()),
                        size);
  return out;
}

TString TWin32Text::LowerCase(TStringView text) const {
  TString out(text);
  if (!out.empty())
    CharLowerBuffW(reinterpret_cast<wchar_t*>(out.data()),
                   static_cast<DWORD>(LengthOf(out.size())));
  return out;
}

}  // namespace shell
