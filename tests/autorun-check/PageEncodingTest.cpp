// The charset a page declares and the text the checker reads it as: the declaration among the
// first 1024 bytes, found as the engine's sniffing finds it, and the page converted to UTF-8 the
// same way on every call (the conversions and the detector are kept from page to page).
#include "tools/autorun-check/PageEncoding.h"

#include <gtest/gtest.h>

#include <string>

namespace shell::check {
namespace {

struct TDeclaredCase {
  const char* Name;
  std::string Page;
  std::string Charset;
};

void PrintTo(const TDeclaredCase& c, std::ostream* out) {
  *out << c.Name;
}

class DeclaredCharsetTest : public ::testing::TestWithParam<TDeclaredCase> {};

TEST_P(DeclaredCharsetTest, FindsTheDeclarationAsTheEngineDoes) {
  EXPECT_EQ(DeclaredCharset(GetParam().Page), GetParam().Charset);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, DeclaredCharsetTest,
    ::testing::Values(
        TDeclaredCase{"MetaCharset", "<html><meta charset=\"UTF-8\">", "utf-8"},
        TDeclaredCase{
            "HttpEquiv",
            "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; CharSet=Windows-1251\">",
            "windows-1251"},
        TDeclaredCase{"SpacesAndAQuote", "<meta charset =\t' koi8-r'>", "koi8-r"},
        TDeclaredCase{"NoValueIsNoDeclaration", "<meta charset=>", ""},
        TDeclaredCase{"TheLastOfItsTagCounts",
                      "<meta content=\"charset=cp866\" charset=\"iso-8859-5\">", "iso-8859-5"},
        TDeclaredCase{"ALaterValidOneInTheSameTag", "<meta charset=cp1251 charset=\"\">", "cp1251"},
        TDeclaredCase{"TheFirstTagThatDeclaresOne",
                      "<meta name=x><meta charset=gbk><meta charset=big5>", "gbk"},
        TDeclaredCase{"OnlyInsideTheMetaTag", "<meta name=x> charset=gbk", ""},
        TDeclaredCase{"AMetaWithinAnotherTag", "<meta <meta charset=euc-kr", "euc-kr"},
        TDeclaredCase{"TheNameEndsAtAnotherCharacter", "<meta charset=shift_jis;x>", "shift_jis"},
        TDeclaredCase{"OnlyTheFirst1024Bytes", std::string(1010, ' ') + "<meta charset=koi8-u>",
                      ""},
        TDeclaredCase{"EndsWithinTheFirst1024Bytes",
                      std::string(1000, ' ') + "<meta charset=koi8-u>", "koi8-u"},
        TDeclaredCase{"AByteOrderMarkComesFirst", "\xFF\xFE<meta charset=utf-8>", "utf-16le"},
        TDeclaredCase{"NoDeclaration", "<html><body>charset=utf-8</body>", ""}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(PageAsUtf8Test, ConvertsTheSameWayPageAfterPage) {
  const std::string cyrillic = "<meta charset=windows-1251><p>\xCF\xF0\xE8\xE2\xE5\xF2</p>";
  const std::string expected = "<meta charset=windows-1251><p>Привет</p>";
  // ISO-2022-JP keeps a state: a page that ends in its JIS mode does not carry it into the next.
  const std::string japanese = "<meta charset=iso-2022-jp>\x1B$B$\"";
  for (int round = 0; round < 3; ++round) {
    EXPECT_EQ(PageAsUtf8(cyrillic), expected);
    EXPECT_EQ(PageAsUtf8(japanese), "<meta charset=iso-2022-jp>\xE3\x81\x82");
    EXPECT_EQ(PageAsUtf8("<meta charset=no-such-charset>\xCF"),
              "<meta charset=no-such-charset>\xCF");
    // Undeclared and not UTF-8: what the detector makes of it, the same every time.
    EXPECT_EQ(PageAsUtf8("<p>\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0</p>", "windows-1251"),
              "<p>Привет, мир</p>");
  }
}

}  // namespace
}  // namespace shell::check
