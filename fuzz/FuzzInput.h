// Reads a fuzzer's input piece by piece: small choices first, the rest as text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "sysutils/SysUtils.h"

namespace shell::fuzz {

class TFuzzInput {
 public:
  TFuzzInput(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  // One byte, or 0 when the input is used up.
  uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  bool Flag() { return (Byte() & 1) != 0; }

  // The rest of the input as UTF-16, two bytes a unit (little-endian); an odd last byte is one
  // unit of its own.
  TString RestAsUtf16() {
    TString out;
    while (at_ + 1 < size_) {
      out.push_back(static_cast<char16_t>(data_[at_] | (data_[at_ + 1] << 8)));
      at_ += 2;
    }
    if (at_ < size_) out.push_back(data_[at_++]);
    return out;
  }
  std::string RestAsBytes() {
    std::string out(reinterpret_cast<const char*>(data_ + at_), size_ - at_);
    at_ = size_;
    return out;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

// Stops the run with a message; libFuzzer records the input that led here.
[[noreturn]] inline void Fail(const char* what, const TString& detail = TString()) {
  std::fprintf(stderr, "property broken: %s [%s]\n", what, Utf16ToUtf8(detail).c_str());
  std::abort();
}

inline void Check(bool holds, const char* what, const TString& detail = TString()) {
  if (!holds) Fail(what, detail);
}

}  // namespace shell::fuzz
