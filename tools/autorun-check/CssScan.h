// What a style sheet loads: the addresses of its url(...) values and @import rules, found in one
// pass over the text (comments and the text of other strings skipped).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace shell::check {

struct TCssRef {
  unsigned Line = 0;
  std::string Address;  // as written, without quotes; escapes ("\\28") left as they are
  bool Import = false;  // an @import: a style sheet of its own
};

// Line counts from firstLine, the line where the text begins in its file.
std::vector<TCssRef> ScanCss(std::string_view css, unsigned firstLine = 1);

}  // namespace shell::check
