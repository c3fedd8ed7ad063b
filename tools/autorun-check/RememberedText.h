// The code page conversions and the case mapping of the user's system, with every answer kept:
// a check decodes the same addresses many times, and each answer is a pure function of its input.
#pragma once

#include <string>
#include <unordered_map>

#include "platform/TextConversion.h"
#include "platform/posix/IconvText.h"

namespace shell::check {

class TRememberedText : public ITextConversion {
 public:
  explicit TRememberedText(int codePage) : text_(codePage) {}

  std::string ToAnsi(TStringView text) const override;
  TString FromAnsi(std::string_view bytes) const override;
  TString LowerCase(TStringView text) const override;

 private:
  TIconvText text_;
  mutable std::unordered_map<TString, std::string> ansi_;
  mutable std::unordered_map<std::string, TString> wide_;
  mutable std::unordered_map<TString, TString> lower_;
};

}  // namespace shell::check
