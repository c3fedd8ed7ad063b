/*
 * Keeps every answer of the three conversions of the wrapped iconv text in its own map, keyed by
 * the input, so a repeated input is converted once. The maps are mutable so that the const
 * interface can fill them.
 */
#include "tools/autorun-check/RememberedText.h"

namespace shell::check {

std::string TRememberedText::ToAnsi(TStringView text) const {
  TString key(text);
  auto it = ansi_.find(key);
  if (it == ansi_.end()) it = ansi_.emplace(std::move(key), text_.ToAnsi(text)).first;
  return it->second;
}

TString TRememberedText::FromAnsi(std::string_view bytes) const {
  std::string key(bytes);
  auto it = wide_.find(key);
  if (it == wide_.end()) it = wide_.emplace(std::move(key), text_.FromAnsi(bytes)).first;
  return it->second;
}

TString TRememberedText::LowerCase(TStringView text) const {
  TString key(text);
  auto it = lower_.find(key);
  if (it == lower_.end()) it = lower_.emplace(std::move(key), text_.LowerCase(text)).first;
  return it->second;
}

}  // namespace shell::check
