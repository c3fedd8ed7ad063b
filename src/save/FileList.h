// The list of file names that the shell's file operation takes: each name closed by a NUL, the
// whole list by one more NUL.
#pragma once

#include <cstddef>
#include <vector>

#include "sysutils/SysUtils.h"

namespace shell {

// A growable array of UTF-16 code units.
class TBuffer {
 public:
  std::size_t Length() const { return units_.size(); }
  const char16_t* Data() const { return units_.data(); }
  char16_t* Data() { return units_.data(); }
  // Adds units at the end, all NUL, and gives the first of them.
  char16_t* Grow(std::size_t units);

 private:
  std::vector<char16_t> units_;
};

// Appends the names to buffer: each name's code units and one NUL, then one more NUL. What the
// buffer held before stays in front; an empty list adds a single NUL.
void MakeFileList(const std::vector<TString>& names, TBuffer& buffer);

}  // namespace shell
