// The nesting that a page's markup builds, measured before the parser sees it: the elements that
// end one another keep real pages shallow, and a page nested beyond the bounds is left unparsed
// and reported, while the rest of the folder is checked.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/TempFolder.h"
#include "tools/autorun-check/LinkCheck.h"
#include "tools/autorun-check/PageScan.h"
#include "tools/autorun-check/PageShape.h"

namespace shell::check {
namespace {

std::string Repeat(const std::string& text, size_t times) {
  std::string out;
  out.reserve(text.size() * times);
  for (size_t i = 0; i < times; ++i) out += text;
  return out;
}

struct TShapeCase {
  const char* Name;
  std::string Html;
  size_t AtMost;  // the depth it measures no more than
  size_t AtLeast;
};
void PrintTo(const TShapeCase& c, std::ostream* os) {
  *os << c.Name;
}

class PageShapeDepth : public ::testing::TestWithParam<TShapeCase> {};

TEST_P(PageShapeDepth, IsMeasuredAsTheParserBuildsIt) {
  const TPageShape shape = MeasurePageShape(GetParam().Html);
  EXPECT_LE(shape.Depth, GetParam().AtMost);
  EXPECT_GE(shape.Depth, GetParam().AtLeast);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, PageShapeDepth,
    ::testing::Values(
        // Elements that end one another, unclosed as old pages write them.
        TShapeCase{"unclosed_paragraphs", Repeat("<p>text", 5000), 2, 1},
        TShapeCase{"unclosed_list_items", "<ul>" + Repeat("<li>item", 5000), 3, 2},
        TShapeCase{"unclosed_cells", "<table>" + Repeat("<tr><td>a<td>b<th>c", 3000), 6, 3},
        TShapeCase{"unclosed_anchors", Repeat("<a name=x>section ", 3000), 4, 1},
        TShapeCase{"unclosed_definitions", "<dl>" + Repeat("<dt>a<dd>b", 3000), 3, 2},
        TShapeCase{"options", "<select>" + Repeat("<option>a", 3000), 3, 2},
        TShapeCase{"headings_in_paragraphs", Repeat("<p><h2>title", 3000), 3, 1},
        TShapeCase{"same_font_reopened", Repeat("<p><font size=2>text</p>", 3000), 8, 1},
        TShapeCase{"closed_links", Repeat("<a href=\"x.html\">x</a> ", 5000), 2, 1},
        // What a script or a comment holds is no markup.
        TShapeCase{"markup_in_a_script", "<script>" + Repeat("<div>", 5000) + "</SCRIPT>", 1, 1},
        TShapeCase{"markup_in_a_comment", "<!--" + Repeat("<div>", 5000) + "-->", 0, 0},
        // Nesting that the parser really builds.
        TShapeCase{"nested_divs", Repeat("<div>", 300), 300, 300},
        TShapeCase{"nested_lists", Repeat("<ul><li>", 200), 400, 400},
        TShapeCase{"nested_spans", Repeat("<span>", 600), kMaxPageDepth + 1, kMaxPageDepth + 1},
        // An end tag of an inline element does not end the block element around it.
        TShapeCase{"inline_end_inside_blocks", Repeat("<span><div></span>", 200), 400, 400},
        // Formatting elements ended by a block around them are reopened by the parser.
        TShapeCase{"reopened_formatting",
                   [] {
                     std::string html;
                     for (int i = 0; i < 600; ++i)
                       html += "<div><b class=c" + std::to_string(i) + "></div>x";
                     return html;
                   }(),
                   kMaxPageDepth + 1, kMaxPageDepth + 1}));

TEST(PageShape, TooManyAttributesOnOneTagLeaveThePageUnparsed) {
  std::string tag = "<a";
  for (size_t i = 0; i <= kMaxTagAttributes; ++i) tag += " a" + std::to_string(i) + "=\"v\"";
  const TPageScan scan = ScanPage(tag + " href=x.html>x</a>");
  EXPECT_EQ(scan.Shape.Attributes, kMaxTagAttributes + 2);
  EXPECT_FALSE(scan.Parsed);
  EXPECT_TRUE(scan.Links.empty());
  EXPECT_TRUE(ScanPage("<a href=x.html a=1 b=2>x</a>").Parsed);
}

// Pages that once crashed the check (300,000 nested spans overran the stack) or took minutes
// (200,000 nested divs): each is reported as a page the check cannot read, in well under a
// second, and the pages beside it are checked.
TEST(PageShape, ADeepPageIsReportedAndTheOthersAreChecked) {
  shell::testing::TTempFolder temp;
  namespace fs = std::filesystem;
  const fs::path content = fs::path(temp.Path()) / "Content";
  fs::create_directories(content);
  std::ofstream(content / "index.html")
      << "<title>start</title><a href=\"spans.html\">s</a><a href=\"divs.html\">d</a>"
         "<a href=\"missing.html\">m</a>";
  for (const auto& [name, tag, depth] :
       {std::tuple{"spans.html", "span", 300000}, std::tuple{"divs.html", "div", 200000}}) {
    std::ofstream(content / name) << "<title>deep</title>"
                                  << Repeat(std::string("<") + tag + ">", depth)
                                  << "<a href=\"gone.html\">x</a>";
  }
  const TCheckResult result = CheckFolder(temp.Path(), {});
  ASSERT_EQ(result.Pages.size(), 3u);
  for (size_t i = 1; i < 3; ++i) {
    SCOPED_TRACE(result.Pages[i].Page);
    ASSERT_EQ(result.Pages[i].Findings.size(), 1u);
    EXPECT_EQ(result.Pages[i].Findings[0].Kind, "unreadable");
    EXPECT_NE(result.Pages[i].Findings[0].Message.find("more than 512 levels"), std::string::npos);
    EXPECT_TRUE(result.Pages[i].Links.empty());
  }
  // The start page's own broken link is still found.
  bool missing = false;
  for (const auto& link : result.Pages[0].Links)
    for (const auto& finding : link.Findings) missing |= finding.Kind == "missing-target";
  EXPECT_TRUE(missing);
}

}  // namespace
}  // namespace shell::check
