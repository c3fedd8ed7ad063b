// What a style sheet loads: the addresses of its url(...) values, the candidates of its
// image-set() values and its @import rules, found in one pass over the text (comments and the
// text of other strings skipped), with CSS's escapes undone.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace shell::check {

struct TCssRef {
  unsigned Line = 0;
  std::string Address;     // without quotes, escapes undone ("x14\ a.png" is "x14 a.png")
  bool Import = false;     // an @import: a style sheet of its own
  bool Candidate = false;  // one of an image-set()'s candidates, which the engine picks among
};

// Line counts from firstLine, the line where the text begins in its file. An @import after the
// sheet's first rule is invalid and ignored by the engine, so it loads nothing here either.
std::vector<TCssRef> ScanCss(std::string_view css, unsigned firstLine = 1);

// The text with CSS's escapes undone: "\" and up to six hex digits (and one space after them)
// is that character, "\" and a line break nothing, "\" and any other character that character.
std::string CssUnescaped(std::string_view text);

}  // namespace shell::check
