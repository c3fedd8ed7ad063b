/*
 * Tests Format's filling of %s, %d and %% directives, UTF-8 and UTF-16 conversion with U+FFFD
 * replacement, an opt-in that reads an encoded surrogate as one sequence, and the exceptions'
 * message, inner exception and OS code.
 */
#include "sysutils/SysUtils.h"

#include <gtest/gtest.h>

namespace shell {
namespace {

TEST(FormatTest, FillsDirectivesInOrder) {
  EXPECT_EQ(Format(u"Не найден файл %s", {u"c:\\a b.exe"}), u"Не найден файл c:\\a b.exe");
  EXPECT_EQ(Format(u"Code: %d.\r\n%s", {2, u"No such file"}), u"Code: 2.\r\nNo such file");
  EXPECT_EQ(Format(u"(%%XX) at position %d", {3}), u"(%XX) at position 3");
  // A directive with no argument left stays as literal text, and a lone trailing % is kept.
  EXPECT_EQ(Format(u"%s and %s", {u"one"}), u"one and %s");
  EXPECT_EQ(Format(u"trailing %", {}), u"trailing %");
  EXPECT_EQ(Format(u"%d", {-5}), u"-5");
}

TEST(Utf8Test, RoundTripsAndReplacesIllFormedInput) {
  const TString text = u"Папка/\U0001F600/é";
  EXPECT_EQ(Utf8ToUtf16(Utf16ToUtf8(text)), text);
  // Every byte of a rejected sequence becomes its own U+FFFD: two bytes here, three for the
  // encoded surrogate.
  EXPECT_EQ(Utf8ToUtf16("\xC0\xAF"), u"\uFFFD\uFFFD");            // overlong
  EXPECT_EQ(Utf8ToUtf16("\xED\xA0\x80"), u"\uFFFD\uFFFD\uFFFD");  // surrogate
  EXPECT_EQ(Utf8ToUtf16("a\xE2\x82"), u"a\uFFFD\uFFFD");          // cut short
  EXPECT_EQ(Utf16ToUtf8(u"\xD800x"), "\xEF\xBF\xBDx");            // lone surrogate
}

TEST(Utf8Test, TakesASurrogateFormAsOneSequenceOnlyWhenAsked) {
  constexpr auto kOne = TSurrogateForm::OneSequence;
  // A length of 0 means the sequence is rejected. ED A0 80 encodes U+D800, while ED 9F BF is
  // U+D7FF, the last code point before the surrogates, and is accepted.
  EXPECT_EQ(Utf8SequenceLength("\xED\xA0\x80"), 0u);
  EXPECT_EQ(Utf8SequenceLength("\xED\xA0\x80", kOne), 3u);
  EXPECT_EQ(Utf8SequenceLength("\xED\x9F\xBF"), 3u);
  // With kOne each three-byte surrogate form yields a single U+FFFD; the high and low halves are
  // not joined into one character.
  EXPECT_EQ(Utf8ToUtf16("a\xED\xA0\x80\xED\xBF\xBF\x7F", kOne), u"a\uFFFD\uFFFD\x7F");
  // The other checks stay: overlong, cut short, above U+10FFFF.
  EXPECT_EQ(Utf8ToUtf16("\xE0\x9F\xBF", kOne), u"\uFFFD\uFFFD\uFFFD");
  EXPECT_EQ(Utf8ToUtf16("\xED\xA0", kOne), u"\uFFFD\uFFFD");
  // F4 90 80 80 would be U+110000, above the Unicode limit, so all four bytes are replaced.
  EXPECT_EQ(Utf8ToUtf16("\xF4\x90\x80\x80", kOne), u"\uFFFD\uFFFD\uFFFD\uFFFD");
  EXPECT_EQ(Utf8ToUtf16("\xF0\x9F\x98\x80", kOne), u"\U0001F600");
}

TEST(ExceptionTest, KeepsMessageAndInnerException) {
  auto inner = std::make_shared<EConvertError>(u"inner");
  const Exception outer(u"outer", inner);
  EXPECT_EQ(outer.Message(), u"outer");
  ASSERT_NE(outer.InnerException(), nullptr);
  EXPECT_EQ(outer.InnerException()->Message(), u"inner");
  // what() gives the message as narrow text, compared here byte for byte with the literal.
  EXPECT_STREQ(EOSError(2, u"Файл").what(), "Файл");
  EXPECT_EQ(EOSError(2, u"x").Code(), 2);
}

}  // namespace
}  // namespace shell
