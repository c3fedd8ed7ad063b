// The ANSI code page conversions and the case mapping of the POSIX layer, through iconv and the C
// library's wide-character tables.
#pragma once

#include <array>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/TextConversion.h"

namespace shell {

// The code page that Windows chooses as its ANSI code page for the language of a POSIX locale name
// such as "ru_RU.UTF-8" (1251), "zh_TW" (950) or "C" (1252).
int AnsiCodePageForLocale(const std::string& localeName);

// The code page of the user's locale, from LC_ALL, LC_CTYPE or LANG, in that order.
int UserAnsiCodePage();

// The UTF-16 units that Windows's own tables give the bytes of a single-byte code page that iconv
// leaves undefined: the C1 controls stand for themselves, a few bytes have private-use points.
// Empty for a code page without such bytes and for the double-byte code pages.
struct TByteOverride {
  unsigned char Byte;
  char16_t Unit;
};
std::vector<TByteOverride> WindowsOnlyBytes(int codePage);

// The conversions of one code page. A single-byte code page converts as Windows converts it: every
// byte to one UTF-16 unit and back (iconv's table, completed by WindowsOnlyBytes), any other unit
// to "?". A double-byte code page converts through iconv.
class TIconvText : public ITextConversion {
 public:
  // Throws EConvertError when iconv knows no such code page.
  explicit TIconvText(int codePage);
  int CodePage() const { return codePage_; }

  std::string ToAnsi(TStringView text) const override;
  TString FromAnsi(std::string_view bytes) const override;
  TString LowerCase(TStringView text) const override;

 private:
  int codePage_;
  std::string charset_;
  bool singleByte_ = false;
  std::array<char16_t, 256> units_{};                  // byte -> unit, single-byte code pages
  std::unordered_map<char16_t, unsigned char> bytes_;  // unit -> byte, single-byte code pages
};

}  // namespace shell
