// The ANSI code page conversions and the case mapping of the POSIX layer, through iconv and the C
// library's wide-character tables.
#pragma once

#include <string>

#include "platform/TextConversion.h"

namespace shell {

// The code page that Windows chooses as its ANSI code page for the language of a POSIX locale name
// such as "ru_RU.UTF-8" (1251), "zh_TW" (950) or "C" (1252).
int AnsiCodePageForLocale(const std::string& localeName);

// The code page of the user's locale, from LC_ALL, LC_CTYPE or LANG, in that order.
int UserAnsiCodePage();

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
};

}  // namespace shell
