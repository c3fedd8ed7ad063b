// What a style sheet loads: CSS's escapes undone in addresses, image-set() candidates, and no
// @import after the first rule.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/autorun-check/CssScan.h"

namespace shell::check {
namespace {

struct TUnescape {
  const char* Written;
  const char* Meant;
};

TEST(CssUnescaped, UndoesEveryKindOfEscape) {
  const TUnescape cases[] = {
      {"x14\\ a.png", "x14 a.png"},  // an escaped space
      {"\\31 23.png", "123.png"},    // a hex escape ends with one space
      {"\\31  23.png", "1 23.png"},  // ... and only one
      {"\\000041b.png", "Ab.png"},   // six digits end it without a space
      {"\\e9t\\E9.png", "\xC3\xA9t\xC3\xA9.png"},
      {"a\\'b\\\"c\\\\d", "a'b\"c\\d"},
      {"line\\\nbreak", "linebreak"},   // an escaped line break is nothing
      {"\\0.png", "\xEF\xBF\xBD.png"},  // NUL and beyond Unicode become U+FFFD
      {"\\110000.png", "\xEF\xBF\xBD.png"},
      {"end\\", "end\\"},
  };
  for (const auto& c : cases) EXPECT_EQ(CssUnescaped(c.Written), c.Meant) << c.Written;
}

std::vector<std::string> Addresses(const char* css) {
  std::vector<std::string> found;
  for (const TCssRef& ref : ScanCss(css))
    found.push_back((ref.Import ? "@" : ref.Candidate ? "?" : "") + ref.Address);
  return found;
}

TEST(ScanCss, FindsWhatTheEngineLoadsAndNothingElse) {
  using V = std::vector<std::string>;
  EXPECT_EQ(Addresses("a { background: url(x14\\ a.png) } b { background: url('q\\'s.png') }"),
            (V{"x14 a.png", "q's.png"}));
  EXPECT_EQ(Addresses("a { background: url(a\\).png) }"), (V{"a).png"}));
  // Imports before the first rule, after @charset and @layer statements, count; later ones are
  // invalid, as is one inside a block.
  EXPECT_EQ(Addresses("@charset \"utf-8\"; @layer base; @import \"one.css\"; @import url(two.css);"
                      " p { color: red } @import \"late.css\";"),
            (V{"@one.css", "@two.css"}));
  EXPECT_EQ(Addresses("@media screen { @import \"inside.css\"; }"), V{});
  EXPECT_EQ(Addresses("@namespace svg url(http://www.w3.org/2000/svg); @import \"after.css\";"),
            V{"http://www.w3.org/2000/svg"});
  // The candidates of image-set(), strings or url(), prefixed or not; a name that only ends in
  // image-set is no image-set.
  EXPECT_EQ(Addresses("a { background: image-set('a.png' 1x, url(b.png) 2x) }"
                      " b { background: -webkit-image-set(url(c.png) 1x, \"d\\ e.png\" 2x) }"
                      " c { content: 'plain.png'; background: url(after.png) }"
                      " d { background: my-image-set('no.png') }"),
            (V{"?a.png", "?b.png", "?c.png", "?d e.png", "after.png"}));
}

}  // namespace
}  // namespace shell::check
