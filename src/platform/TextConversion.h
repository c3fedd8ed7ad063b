// Text services that link decoding needs from the system: the ANSI code page and lower-casing.
#pragma once

#include <string>
#include <string_view>

#include "sysutils/SysUtils.h"

namespace shell {

class ITextConversion {
 public:
  virtual ~ITextConversion() = default;
  // UTF-16 to the 8-bit code page; a character the code page lacks becomes "?".
  virtual std::string ToAnsi(TStringView text) const = 0;
  // The 8-bit code page to UTF-16; every byte becomes the character the code page assigns to it.
  virtual TString FromAnsi(std::string_view bytes) const = 0;
  // The simple one-to-one lower-case mapping of each UTF-16 code unit; the length never changes.
  virtual TString LowerCase(TStringView text) const = 0;
};

}  // namespace shell
