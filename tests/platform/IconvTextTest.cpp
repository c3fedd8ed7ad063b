#include "platform/posix/IconvText.h"

#include <gtest/gtest.h>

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
  // 0x98 is the one byte that code page 1251 leaves unassigned.
  EXPECT_EQ(cp1251.FromAnsi("a\x98z"), u"a?z");
  EXPECT_EQ(TIconvText(932).FromAnsi("\x82\xA0"), u"あ");
  EXPECT_THROW(TIconvText(99999), EConvertError);
}

TEST(IconvTextTest, LowerCasesEachCodeUnitOneToOne) {
  const TIconvText text(1252);
  EXPECT_EQ(text.LowerCase(u"C:/Dir/Setup.EXE"), u"c:/dir/setup.exe");
  EXPECT_EQ(text.LowerCase(u"ШКОЛА Ёж"), u"школа ёж");
  // No language rule and no change of length: the dotted capital I keeps one unit.
  EXPECT_EQ(text.LowerCase(u"İ").size(), 1u);
  EXPECT_EQ(text.LowerCase(u"\xD83D\xDE00"), u"\xD83D\xDE00");
}

}  // namespace
}  // namespace shell
