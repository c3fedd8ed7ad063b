// Link addresses resolved against a page the way the engine resolves them in file: pages. The
// engine test compares the same resolution with the real engine; these cases pin the rules.
#include <gtest/gtest.h>

#include "tools/autorun-check/ChromiumUrl.h"

namespace shell::check {
namespace {

constexpr const char* kBase = "file:///d/Content/index.html";

struct TResolution {
  const char16_t* Href;
  const char* Expected;
};

class Resolution : public ::testing::TestWithParam<TResolution> {};

TEST_P(Resolution, AsTheEngineResolvesIt) {
  EXPECT_EQ(ResolveAddress(kBase, GetParam().Href), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(
    FilePages, Resolution,
    ::testing::Values(
        TResolution{u"page2.html", "file:///d/Content/page2.html"},
        TResolution{u"..\\Programs\\Setup.exe", "file:///d/Programs/Setup.exe"},
        TResolution{u"../../../../x.txt", "file:///x.txt"},
        TResolution{u"./a/./b/../c.html", "file:///d/Content/a/c.html"},
        TResolution{u"a/%2e%2E/c.html", "file:///d/Content/c.html"},
        TResolution{u"a/..", "file:///d/Content/"},
        TResolution{u"a b.html", "file:///d/Content/a%20b.html"},
        TResolution{u"Руководство.txt",
                    "file:///d/Content/"
                    "%D0%A0%D1%83%D0%BA%D0%BE%D0%B2%D0%BE%D0%B4%D1%81%D1%82%D0%B2%D0%BE.txt"},
        TResolution{u"%41%7e%2f%zz.txt", "file:///d/Content/A~%2f%zz.txt"},
        TResolution{u"  pa\tge\n2.html \r\n", "file:///d/Content/page2.html"},
        TResolution{u"#", "file:///d/Content/index.html#"},
        TResolution{u"", "file:///d/Content/index.html"},
        TResolution{u"#Programs/Setup.exe", "file:///d/Content/index.html#Programs/Setup.exe"},
        TResolution{u"x.html#a b", "file:///d/Content/x.html#a%20b"},
        TResolution{u"?q=a b", "file:///d/Content/index.html?q=a%20b"},
        TResolution{u"search.html?q=\"'#top", "file:///d/Content/search.html?q=%22%27#top"},
        TResolution{u"/abs/X.HTML", "file:///abs/X.HTML"},
        TResolution{u"\\abs\\x.html", "file:///abs/x.html"},
        TResolution{u"//server/share/x.txt", "file://server/share/x.txt"},
        TResolution{u"file:///C:/Tools/Setup.EXE", "file:///C:/Tools/Setup.EXE"},
        TResolution{u"FILE:///home/u/a.txt", "file:///home/u/a.txt"},
        TResolution{u"file://localhost/home/u/a.txt", "file:///home/u/a.txt"},
        TResolution{u"HTTPS://example.com/a", "https://example.com/a"},
        TResolution{u"mailto:a@example.com", "mailto:a@example.com"}));

TEST(FileUrl, OfALocalPathEscapesWhatAUrlWouldReadOtherwise) {
  EXPECT_EQ(FileUrlOfPath("/d/My Disc #1/100%/Content/index.html"),
            "file:///d/My%20Disc%20%231/100%25/Content/index.html");
  EXPECT_EQ(FileUrlOfPath("/d/Диск/index.html"), "file:///d/%D0%94%D0%B8%D1%81%D0%BA/index.html");
}

TEST(FileUrl, SplitsIntoItsParts) {
  const TUrlParts parts = SplitUrl("file://host/a/b.html?q=1#frag");
  EXPECT_EQ(parts.Scheme, "file");
  EXPECT_EQ(parts.Host, "host");
  EXPECT_EQ(parts.Path, "/a/b.html");
  EXPECT_TRUE(parts.HasQuery);
  EXPECT_EQ(parts.Query, "q=1");
  EXPECT_TRUE(parts.HasFragment);
  EXPECT_EQ(parts.Fragment, "frag");
  EXPECT_FALSE(SplitUrl("file:///a.html").HasFragment);
  EXPECT_TRUE(SplitUrl("file:///a.html#").HasFragment);
}

}  // namespace
}  // namespace shell::check
