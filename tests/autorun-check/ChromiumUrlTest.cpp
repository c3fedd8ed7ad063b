// Link addresses resolved against a page the way the engine resolves them in file: pages. The
// engine test compares the same resolution with the real engine; these cases pin the rules.
#include <gtest/gtest.h>

#include "tools/autorun-check/ChromiumUrl.h"

namespace shell::check {
namespace {

constexpr const char* kBase = "file:///d/Content/index.html";

// Href is the address as written on a page, in UTF-16; Expected is the resolved URL in UTF-8.
struct TResolution {
  const char16_t* Href;
  const char* Expected;
};
// Names the case by its address in test output.
void PrintTo(const TResolution& c, std::ostream* os) {
  *os << '"' << Utf16ToUtf8(c.Href) << '"';
}

class Resolution : public ::testing::TestWithParam<TResolution> {};

TEST_P(Resolution, AsTheEngineResolvesIt) {
  EXPECT_EQ(ResolveAddress(kBase, GetParam().Href), GetParam().Expected);
}

// Backslashes count as slashes, %2e and %2E count as dots, tabs and line breaks are dropped and
// outer spaces trimmed, non-ASCII is encoded as UTF-8 bytes, and %41 and %7e are decoded while %2f
// and the invalid %zz stay as written; an empty address gives the page itself without a fragment,
// while "#" keeps an empty one.
INSTANTIATE_TEST_SUITE_P(
    FilePages, Resolution,
    ::testing::Values(
        TResolution{.Href = u"page2.html", .Expected = "file:///d/Content/page2.html"},
        TResolution{.Href = u"..\\Programs\\Setup.exe", .Expected = "file:///d/Programs/Setup.exe"},
        TResolution{.Href = u"../../../../x.txt", .Expected = "file:///x.txt"},
        TResolution{.Href = u"./a/./b/../c.html", .Expected = "file:///d/Content/a/c.html"},
        TResolution{.Href = u"a/%2e%2E/c.html", .Expected = "file:///d/Content/c.html"},
        TResolution{.Href = u"a/..", .Expected = "file:///d/Content/"},
        TResolution{.Href = u"a b.html", .Expected = "file:///d/Content/a%20b.html"},
        TResolution{
            .Href = u"Руководство.txt",
            .Expected = "file:///d/Content/"
                        "%D0%A0%D1%83%D0%BA%D0%BE%D0%B2%D0%BE%D0%B4%D1%81%D1%82%D0%B2%D0%BE.txt"},
        TResolution{.Href = u"%41%7e%2f%zz.txt", .Expected = "file:///d/Content/A~%2f%zz.txt"},
        TResolution{.Href = u"  pa\tge\n2.html \r\n", .Expected = "file:///d/Content/page2.html"},
        TResolution{.Href = u"#", .Expected = "file:///d/Content/index.html#"},
        TResolution{.Href = u"", .Expected = "file:///d/Content/index.html"},
        TResolution{.Href = u"#Programs/Setup.exe",
                    .Expected = "file:///d/Content/index.html#Programs/Setup.exe"},
        TResolution{.Href = u"x.html#a b", .Expected = "file:///d/Content/x.html#a%20b"},
        TResolution{.Href = u"?q=a b", .Expected = "file:///d/Content/index.html?q=a%20b"},
        TResolution{.Href = u"search.html?q=\"'#top",
                    .Expected = "file:///d/Content/search.html?q=%22%27#top"},
        TResolution{.Href = u"/abs/X.HTML", .Expected = "file:///abs/X.HTML"},
        TResolution{.Href = u"\\abs\\x.html", .Expected = "file:///abs/x.html"},
        TResolution{.Href = u"//server/share/x.txt", .Expected = "file://server/share/x.txt"},
        TResolution{.Href = u"file:///C:/Tools/Setup.EXE",
                    .Expected = "file:///C:/Tools/Setup.EXE"},
        TResolution{.Href = u"FILE:///home/u/a.txt", .Expected = "file:///home/u/a.txt"},
        TResolution{.Href = u"file://localhost/home/u/a.txt", .Expected = "file:///home/u/a.txt"},
        TResolution{.Href = u"HTTPS://example.com/a", .Expected = "https://example.com/a"},
        TResolution{.Href = u"mailto:a@example.com", .Expected = "mailto:a@example.com"}));

// A space becomes %20, '#' becomes %23 and '%' becomes %25, so that none of them is read as URL
// syntax; Cyrillic letters become their UTF-8 bytes.
TEST(FileUrl, OfALocalPathEscapesWhatAUrlWouldReadOtherwise) {
  EXPECT_EQ(FileUrlOfPath("/d/My Disc #1/100%/Content/index.html"),
            "file:///d/My%20Disc%20%231/100%25/Content/index.html");
  EXPECT_EQ(FileUrlOfPath("/d/Диск/index.html"), "file:///d/%D0%94%D0%B8%D1%81%D0%BA/index.html");
}

TEST(FileUrl, SplitsIntoItsParts) {
  // Path keeps its leading slash, while Query and Fragment come without their '?' and '#'.
  const TUrlParts parts = SplitUrl("file://host/a/b.html?q=1#frag");
  EXPECT_EQ(parts.Scheme, "file");
  EXPECT_EQ(parts.Host, "host");
  EXPECT_EQ(parts.Path, "/a/b.html");
  EXPECT_TRUE(parts.HasQuery);
  EXPECT_EQ(parts.Query, "q=1");
  EXPECT_TRUE(parts.HasFragment);
  EXPECT_EQ(parts.Fragment, "frag");
  // HasFragment separates an absent fragment from an empty one, as the '#' case above needs.
  EXPECT_FALSE(SplitUrl("file:///a.html").HasFragment);
  EXPECT_TRUE(SplitUrl("file:///a.html#").HasFragment);
}

}  // namespace
}  // namespace shell::check
