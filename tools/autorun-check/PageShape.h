// How deep a page nests its elements, measured in one linear pass before the HTML parser sees it.
// The parser's tree building scans its stack of open elements (and its list of open formatting
// elements) on every tag, so its time grows with the page's size times that depth, and it checks
// every attribute of a tag against the others; a page beyond the bounds below is left unparsed.
#pragma once

#include <cstddef>
#include <string_view>

namespace shell::check {

struct TPageShape {
  // The parser's stack of open elements at its deepest, as the tree building rules for the
  // elements that end one another (p, li, dd, dt, td, th, tr, table sections, option, a,
  // headings) make it, plus the open formatting elements it may reopen; never less than the
  // parser's own, up to a small factor for the elements it adds itself (tbody, tr).
  size_t Depth = 0;
  size_t Attributes = 0;  // the most attributes on one tag
};

// The engine itself nests no deeper than 512 levels (deeper elements become siblings), so a page
// beyond them does not show as written either; the parser's time per tag stays bounded.
inline constexpr size_t kMaxPageDepth = 512;
inline constexpr size_t kMaxTagAttributes = 128;

// Counts no further than the bounds: Depth stops at kMaxPageDepth + 1.
TPageShape MeasurePageShape(std::string_view html);

inline bool ParserCanRead(const TPageShape& shape) {
  return shape.Depth <= kMaxPageDepth && shape.Attributes <= kMaxTagAttributes;
}

}  // namespace shell::check
