/*
 * Builds double-NUL-closed name lists in a UTF-16 buffer that grows at its end.
 */
#include "save/FileList.h"

#include <algorithm>

namespace shell {

char16_t* TBuffer::Grow(std::size_t units) {
  const std::size_t start = units_.size();
  units_.resize(start + units, u'\0');
  return units_.data() + start;
}

void MakeFileList(const std::vector<TString>& names, TBuffer& buffer) {
  for (const TString& name : names) {
    // The pointer from Grow holds only until the next Grow, because resize may move the storage.
    char16_t* room = buffer.Grow(name.size() + 1);
    std::copy(name.begin(), name.end(), room);
    room[name.size()] = u'\0';
  }
  *buffer.Grow(1) = u'\0';
}

}  // namespace shell
