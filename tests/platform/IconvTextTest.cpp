#include "platform/posix/IconvText.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <map>
#include <optional>
#include <set>

#include "platform/PlatformCases.h"

namespace shell {
namespace {

TEST(AnsiCodePageTest, FollowsTheLanguageOfTheLocale) {
  const std::pair<const char*, int> cases[] = {
      {"ru_RU.UTF-8", 1251}, {"uk_UA", 1251},      {"pl_PL.UTF-8", 1250}, {"el_GR", 1253},
      {"tr_TR", 1254},       {"he_IL", 1255},      {"ar_EG", 1256},       {"lt_LT", 1257},
      {"vi_VN", 1258},       {"th_TH", 874},       {"ja_JP.eucJP", 932},  {"zh_CN.UTF-8", 936},
      {"zh_TW.UTF-8", 950},  {"ko_KR", 949},       {"en_US.UTF-8", 1252}, {"C", 1252},
      {"C.UTF-8", 1252},     {"de_DE@euro", 1252}, {"sr_RS@latin", 1251},
  };
  for (const auto& [locale, codePage] : cases)
    EXPECT_EQ(AnsiCodePageForLocale(locale), codePage) << locale;
}

TEST(IconvTextTest, ConvertsThroughTheCodePage) {
  const TIconvText cp1251(1251), cp1252(1252);
  EXPECT_EQ(cp1251.FromAnsi("\xE9"), u"й");
  EXPECT_EQ(cp1252.FromAnsi("\xE9"), u"é");
  EXPECT_EQ(cp1251.ToAnsi(u"Папка"), "\xCF\xE0\xEF\xEA\xE0");
  // A character the code page lacks becomes "?"; the rest is kept.
  EXPECT_EQ(cp1252.ToAnsi(u"aЖb"), "a?b");
  EXPECT_EQ(cp1251.ToAnsi(u"x\U0001F600y"), "x??y");
  // 0x98 is the one byte that code page 1251 leaves unassigned: it stands for itself.
  EXPECT_EQ(cp1251.FromAnsi("a\x98z"), u"a\u0098z");
  EXPECT_EQ(TIconvText(932).FromAnsi("\x82\xA0"), u"あ");
  EXPECT_THROW(TIconvText(99999), EConvertError);
}

// The UTF-16 unit that iconv itself gives a byte, or nothing when it leaves the byte undefined.
std::optional<char16_t> IconvUnit(int codePage, unsigned char byte) {
  const std::string charset = "CP" + std::to_string(codePage);
  const iconv_t cd = iconv_open("UTF-16LE", charset.c_str());
  // NOLINTNEXTLINE(performance-no-int-to-ptr): iconv_open's failure value is the address -1.
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  char in = static_cast<char>(byte);
  char out[8];
  char* inPtr = &in;
  char* outPtr = out;
  size_t inLeft = 1, outLeft = sizeof out;
  const size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
  // The Hebrew and Vietnamese converters hold a base letter back until they know that no
  // combining mark follows: the end of the input lets it out.
  const size_t flushed = iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
  iconv_close(cd);
  if (rc == static_cast<size_t>(-1) || flushed == static_cast<size_t>(-1) || outPtr - out != 2)
    return std::nullopt;
  return static_cast<char16_t>(static_cast<unsigned char>(out[0]) |
                               (static_cast<unsigned char>(out[1]) << 8));
}

// Windows's tables for the bytes that iconv leaves undefined; every other byte is iconv's.
struct TSingleBytePage {
  int codePage;
  std::map<unsigned char, char16_t> windowsOnly = {};
};
void PrintTo(const TSingleBytePage& page, std::ostream* os) {
  *os << "cp" << page.codePage;
}

std::map<unsigned char, char16_t> C1(std::initializer_list<unsigned char> bytes,
                                     std::map<unsigned char, char16_t> others = {}) {
  for (unsigned char b : bytes) others[b] = b;
  return others;
}

class SingleByteCodePageTest : public ::testing::TestWithParam<TSingleBytePage> {};

TEST_P(SingleByteCodePageTest, EveryByteIsOneUnitAndBack) {
  const TSingleBytePage& page = GetParam();
  const TIconvText text(page.codePage);
  std::set<char16_t> seen;
  std::string all;
  for (int b = 0; b < 256; ++b) {
    SCOPED_TRACE(::testing::Message() << "byte 0x" << std::hex << b);
    const unsigned char byte = static_cast<unsigned char>(b);
    const std::optional<char16_t> fromIconv = IconvUnit(page.codePage, byte);
    const auto windows = page.windowsOnly.find(byte);
    const TString unit = text.FromAnsi(std::string(1, static_cast<char>(byte)));
    ASSERT_EQ(unit.size(), 1u);
    if (windows != page.windowsOnly.end()) {
      EXPECT_FALSE(fromIconv.has_value()) << "iconv defines it: no Windows row needed";
      EXPECT_EQ(static_cast<int>(unit[0]), static_cast<int>(windows->second));
    } else {
      ASSERT_TRUE(fromIconv.has_value()) << "iconv leaves it undefined: a Windows row is missing";
      EXPECT_EQ(static_cast<int>(unit[0]), static_cast<int>(*fromIconv));
    }
    EXPECT_EQ(text.ToAnsi(unit), std::string(1, static_cast<char>(byte)));
    EXPECT_TRUE(seen.insert(unit[0]).second) << "two bytes give the same unit";
    all.push_back(static_cast<char>(byte));
  }
  // The whole page at once, as a link's decoded bytes pass through it.
  EXPECT_EQ(text.ToAnsi(text.FromAnsi(all)), all);
  // A character the page lacks still becomes "?"; a surrogate pair becomes two.
  EXPECT_EQ(text.ToAnsi(u"a\u4E2Dz"), "a?z");
  EXPECT_EQ(text.ToAnsi(u"x\U0001F600y"), "x??y");
}

INSTANTIATE_TEST_SUITE_P(
    WindowsTables, SingleByteCodePageTest,
    ::testing::Values(
        TSingleBytePage{.codePage = 874,
                        .windowsOnly = C1({0x81, 0x82, 0x83, 0x84, 0x86, 0x87, 0x88, 0x89,
                                           0x8A, 0x8B, 0x8C, 0x8D, 0x8E, 0x8F, 0x90, 0x98,
                                           0x99, 0x9A, 0x9B, 0x9C, 0x9D, 0x9E, 0x9F},
                                          {{0xDB, 0xF8C1},
                                           {0xDC, 0xF8C2},
                                           {0xDD, 0xF8C3},
                                           {0xDE, 0xF8C4},
                                           {0xFC, 0xF8C5},
                                           {0xFD, 0xF8C6},
                                           {0xFE, 0xF8C7},
                                           {0xFF, 0xF8C8}})},
        TSingleBytePage{.codePage = 1250, .windowsOnly = C1({0x81, 0x83, 0x88, 0x90, 0x98})},
        TSingleBytePage{.codePage = 1251, .windowsOnly = C1({0x98})},
        TSingleBytePage{.codePage = 1252, .windowsOnly = C1({0x81, 0x8D, 0x8F, 0x90, 0x9D})},
        TSingleBytePage{.codePage = 1253,
                        .windowsOnly = C1({0x81, 0x88, 0x8A, 0x8C, 0x8D, 0x8E, 0x8F, 0x90, 0x98,
                                           0x9A, 0x9C, 0x9D, 0x9E, 0x9F},
                                          {{0xAA, 0xF8F9}, {0xD2, 0xF8FA}, {0xFF, 0xF8FB}})},
        TSingleBytePage{.codePage = 1254,
                        .windowsOnly = C1({0x81, 0x8D, 0x8E, 0x8F, 0x90, 0x9D, 0x9E})},
        TSingleBytePage{.codePage = 1255,
                        .windowsOnly = C1({0x81, 0x8A, 0x8C, 0x8D, 0x8E, 0x8F, 0x90, 0x9A, 0x9C,
                                           0x9D, 0x9E, 0x9F},
                                          {{0xCA, 0x05BA},
                                           {0xD9, 0xF88D},
                                           {0xDA, 0xF88E},
                                           {0xDB, 0xF88F},
                                           {0xDC, 0xF890},
                                           {0xDD, 0xF891},
                                           {0xDE, 0xF892},
                                           {0xDF, 0xF893},
                                           {0xFB, 0xF894},
                                           {0xFC, 0xF895},
                                           {0xFF, 0xF896}})},
        TSingleBytePage{.codePage = 1256},
        TSingleBytePage{
            .codePage = 1257,
            .windowsOnly = C1({0x81, 0x83, 0x88, 0x8A, 0x8C, 0x90, 0x98, 0x9A, 0x9C, 0x9F},
                              {{0xA1, 0xF8FC}, {0xA5, 0xF8FD}})},
        TSingleBytePage{.codePage = 1258,
                        .windowsOnly = C1({0x81, 0x8A, 0x8D, 0x8E, 0x8F, 0x90, 0x9A, 0x9D, 0x9E})}),
    [](const ::testing::TestParamInfo<TSingleBytePage>& info) {
      return "cp" + std::to_string(info.param.codePage);
    });

// The names of the issue: their UTF-8 bytes hold 0x81 and 0x98, which the Cyrillic and Western
// pages must carry through to the UTF-8 decoding unchanged.
TEST(IconvTextTest, CarriesTheUtf8OfCyrillicAndAccentedNames) {
  for (int codePage : {1251, 1252}) {
    const TIconvText text(codePage);
    for (const char* name : {"Инструкция.txt", "Игры.txt", "Ádám.txt"})
      EXPECT_EQ(text.ToAnsi(text.FromAnsi(name)), name) << codePage << " " << name;
  }
}

// The cases that the Win32 layer's tests run as well.
TEST(IconvTextTest, ConvertsTheSharedCasesThroughTheCodePage) {
  for (const testing::TAnsiCase& c : testing::kAnsiCases) {
    SCOPED_TRACE(::testing::Message() << "cp" << c.codePage << " " << Utf16ToUtf8(TString(c.text)));
    const TIconvText text(c.codePage);
    EXPECT_EQ(text.ToAnsi(c.text), c.bytes);
    if (c.bytes.find('?') == std::string_view::npos) {
      EXPECT_EQ(text.FromAnsi(c.bytes), c.text);
    }
  }
}

TEST(IconvTextTest, LowerCasesEachCodeUnitOneToOne) {
  const TIconvText text(1252);
  for (const auto& [upper, lower] : testing::kLowerCaseCases)
    EXPECT_EQ(text.LowerCase(upper), lower) << Utf16ToUtf8(TString(upper));
  // No language rule and no change of length: the dotted capital I keeps one unit.
  EXPECT_EQ(text.LowerCase(u"İ").size(), 1u);
}

}  // namespace
}  // namespace shell
