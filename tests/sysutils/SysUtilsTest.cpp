#include "sysutils/SysUtils.h"

#include <gtest/gtest.h>

namespace shell {
namespace {

TEST(FormatTest, FillsDirectivesInOrder) {
  EXPECT_EQ(Format(u"Не найден файл %s", {u"c:\\a b.exe"}), u"Не найден файл c:\\a b.exe");
  EXPECT_EQ(Format(u"Code: %d.\r\n%s", {2, u"No such file"}), u"Code: 2.\r\nNo such file");
  EXPECT_EQ(Format(u"(%%XX) at position %d", {3}), u"(%XX) at position 3");
  EXPECT_EQ(Format(u"%s and %s", {u"one"}), u"one and %s");
  EXPECT_EQ(Format(u"trailing %", {}), u"trailing %");
  EXPECT_EQ(Format(u"%d", {-5}), u"-5");
}

TEST(Utf8Test, RoundTripsAndReplacesIllFormedInput) {
  const TString text = u"Папка/\U0001F600/é";
  EXPECT_EQ(Utf8ToUtf16(Utf16ToUtf8(text)), text);
  EXPECT_EQ(Utf8ToUtf16("\xC0\xAF"), u"\uFFFD\uFFFD");            // overlong
  EXPECT_EQ(Utf8ToUtf16("\xED\xA0\x80"), u"\uFFFD\uFFFD\uFFFD");  // surrogate
  EXPECT_EQ(Utf8ToUtf16("a\xE2\x82"), u"a\uFFFD\uFFFD");          // cut short
  EXPECT_EQ(Utf16ToUtf8(u"\xD800x"), "\xEF\xBF\xBDx");            // lone surrogate
}

TEST(ExceptionTest, KeepsMessageAndInnerException) {
  auto inner = std::make_shared<EConvertError>(u"inner");
  const Exception outer(u"outer", inner);
  EXPECT_EQ(outer.Message(), u"outer");
  ASSERT_NE(outer.InnerException(), nullptr);
  EXPECT_EQ(outer.InnerException()->Message(), u"inner");
  EXPECT_STREQ(EOSError(2, u"Файл").what(), "Файл");
  EXPECT_EQ(EOSError(2, u"x").Code(), 2);
}

}  // namespace
}  // namespace shell
