// The ANSI code page conversions and the case mapping of the Win32 layer: Windows's own, with its
// best-fit characters and its default character where a code page lacks one.
#pragma once

#include "platform/TextConversion.h"

namespace shell {

class TWin32Text : public ITextConversion {
 public:
  // 0 is CP_ACP, the system's ANSI code page; tests name code pages of their own.
  explicit TWin32Text(unsigned codePage = 0) : codePage_(codePage) {}
  unsigned CodePage() const { return codePage_; }

  // WideCharToMultiByte with no flags and no default character of its own.
  std::string ToAnsi(TStringView text) const override;
  // MultiByteToWideChar with no flags.
  TString FromAnsi(std::string_view bytes) const override;
  // CharLowerBuffW over the whole length.
  TString LowerCase(TStringView text) const override;

 private:
  unsigned codePage_;
};

}  // namespace shell
