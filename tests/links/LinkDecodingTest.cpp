#include "links/LinkDecoding.h"

#include <gtest/gtest.h>

#include <typeinfo>

#include "links/CodePages.h"

namespace shell {
namespace {

using testing::CodePage;

// Each call returns the same cached conversion object, because CodePage keeps one per code page in
// a static map.
const ITextConversion& Cp1251() {
  return CodePage(1251);
}
const ITextConversion& Cp1252() {
  return CodePage(1252);
}

// "+" becomes a space, a hex escape may use either letter case, and "%%" becomes a single "%". For
// example, "100%%25" gives "100", then "%", then the plain "25". Bytes above 0x7F pass through
// unchanged, and "%00" puts a NUL into the result.
TEST(PercentDecodeTest, DecodesEscapesPlusAndDoubledPercent) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"", ""},
      {"a+b", "a b"},
      {"%41%4a%4A", "AJJ"},
      {"%%", "%"},
      {"100%%25", "100%25"},
      {"%%%%", "%%"},
      {"a%2Bb", "a+b"},      // an escaped plus stays a plus
      {"%25%32%30", "%20"},  // decoded once, never twice
      {"%e9%FF%00x", std::string_view("\xE9\xFF\0x", 4)},
      {"\x80#?/\xFF", "\x80#?/\xFF"},
      // Reading stops at the first NUL: what follows is neither decoded nor checked.
      {std::string_view("ab\0%zz", 6), "ab"},
      {std::string_view("a+\0+", 4), "a "},
  };
  for (const auto& [input, expected] : cases)
    EXPECT_EQ(PercentDecode(input, Cp1252()), expected) << input;
}

// The second reading of a link keeps each "+"; everything else decodes as in the first, failures
// included.
TEST(PercentDecodeTest, KeptPlusChangesNothingElse) {
  // "C++%20Guide.pdf" keeps both plus signs and still turns "%20" into a space.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"a+b", "a+b"},    {"C++%20Guide.pdf", "C++ Guide.pdf"}, {"a%2Bb+c", "a+b+c"},
      {"%%+%41", "%+A"}, {std::string_view("a+\0+", 4), "a+"},
  };
  for (const auto& [input, expected] : cases)
    EXPECT_EQ(PercentDecode(input, Cp1252(), TPlusSign::Kept), expected) << input;
  // A kept "+" in front of a bad escape does not change which exception is thrown.
  EXPECT_THROW(PercentDecode("a+%zz", Cp1252(), TPlusSign::Kept), EConvertError);
  EXPECT_THROW(PercentDecode("a+%4", Cp1252(), TPlusSign::Kept), EWebBrokerException);
  // The escapes give the bytes D0 98 and C3 81. Those are well-formed UTF-8, so the code page is
  // not used, and the "+" between them survives.
  EXPECT_EQ(Utf16ToUtf8(DecodeLinkText(u"file:///C:/%D0%98+%C3%81.txt", Cp1251(), TPlusSign::Kept)),
            "file:///C:/И+Á.txt");
}

// The field cutShort chooses which exception class the case expects, and message is the exact text
// the exception must carry.
struct TDecodeFailure {
  std::u16string_view link;
  bool cutShort;  // EWebBrokerException; else EConvertError
  std::u16string_view message;
};

// In a cut-short case the end of the text comes less than two characters after a "%", as in
// "ab%4". "%%%" first pairs its first two signs into one "%", which leaves a lone "%" at position
// 3.
TEST(DecodeLinkTextTest, MalformedEscapesFailWithTheirPosition) {
  const TDecodeFailure cases[] = {
      {.link = u"ab%",
       .cutShort = true,
       .message = u"Error decoding URL style (%XX) encoded string at position 3"},
      {.link = u"ab%4",
       .cutShort = true,
       .message = u"Error decoding URL style (%XX) encoded string at position 3"},
      {.link = u"%",
       .cutShort = true,
       .message = u"Error decoding URL style (%XX) encoded string at position 1"},
      {.link = u"%%%",
       .cutShort = true,
       .message = u"Error decoding URL style (%XX) encoded string at position 3"},
      {.link = u"x%%%",
       .cutShort = true,
       .message = u"Error decoding URL style (%XX) encoded string at position 4"},
      {.link = u"%41%z",
       .cutShort = true,
       .message = u"Error decoding URL style (%XX) encoded string at position 4"},
      {.link = u"ab%zz",
       .cutShort = false,
       .message = u"Invalid URL encoded character (%zz) at position 3"},
      {.link = u"%x%",
       .cutShort = false,
       .message = u"Invalid URL encoded character (%x%) at position 1"},
      {.link = u"%4g",
       .cutShort = false,
       .message = u"Invalid URL encoded character (%4g) at position 1"},
      {.link = u"%g4",
       .cutShort = false,
       .message = u"Invalid URL encoded character (%g4) at position 1"},
      {.link = u"%%%zz",
       .cutShort = false,
       .message = u"Invalid URL encoded character (%zz) at position 3"},
      {.link = u"http://host/?q=%u041F",
       .cutShort = false,
       .message = u"Invalid URL encoded character (%u0) at position 16"},
      // A "+" before the escape is one byte like any other.
      {.link = u"a+b%+1",
       .cutShort = false,
       .message = u"Invalid URL encoded character (%+1) at position 4"},
  };
  // Each link is caught as the common Exception, and then the thrown type is compared by name with
  // the expected class. A wrong class therefore fails the test even though both classes reach the
  // same handler.
  for (const auto& c : cases) {
    const std::string link = Utf16ToUtf8(c.link);
    try {
      DecodeLinkText(c.link, Cp1252());
      ADD_FAILURE() << link << " decoded without failure";
    } catch (const Exception& e) {
      EXPECT_EQ(Utf16ToUtf8(e.Message()), Utf16ToUtf8(c.message)) << link;
      const std::type_info& expected =
          c.cutShort ? typeid(EWebBrokerException) : typeid(EConvertError);
      EXPECT_STREQ(typeid(e).name(), expected.name()) << link;
    }
  }
}

TEST(DecodeLinkTextTest, MessageShowsNonAsciiCharactersThroughTheCodePage) {
  try {
    DecodeLinkText(u"file:///C:/%й1", Cp1251());
    FAIL() << "decoded without failure";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), u"Invalid URL encoded character (%й1) at position 12");
  }
}

struct TDecodeCase {
  int codePage;
  std::u16string_view link;
  std::u16string_view decoded;
};

// The lead byte 9F that the end cuts short becomes the code page's default character, so D0 9F is
// never read as "П". POSIX's is "?"; Windows's is "・" (81 45 in code page 932), after which D0 81
// reads as "Ё".
#ifdef _WIN32
constexpr std::u16string_view kCutShortLeadByteOf932 = u"aЁE";
#else
constexpr std::u16string_view kCutShortLeadByteOf932 = u"aﾐ?";
#endif

// The decoded bytes are read as UTF-8 only when all of them form well-formed UTF-8 with at least
// one high byte; otherwise the whole text goes through the code page. On code page 1252, "%C3%A9"
// gives "é". "é%C3%A9" gives the byte E9 before C3, which is no UTF-8, so each of its three bytes
// becomes its own 1252 character. Through the UTF-8 path, 1251 and 1252 decode "Папка" alike.
TEST(DecodeLinkTextTest, RecoversUtf8AndKeepsOtherBytesInTheCodePage) {
  const TDecodeCase cases[] = {
      {.codePage = 1252, .link = u"", .decoded = u""},
      {.codePage = 1252,
       .link = u"file:///C:/My%20Dir/a+b.txt",
       .decoded = u"file:///C:/My Dir/a b.txt"},
      {.codePage = 1252, .link = u"http://host/a%41%4a%4A%%", .decoded = u"http://host/aAJJ%"},
      {.codePage = 1251,
       .link = u"file:///D:/%D0%9F%D0%B0%D0%BF%D0%BA%D0%B0/",
       .decoded = u"file:///D:/Папка/"},
      {.codePage = 1252,
       .link = u"file:///D:/%D0%9F%D0%B0%D0%BF%D0%BA%D0%B0/",
       .decoded = u"file:///D:/Папка/"},
      // 0xE9 followed by ASCII is no UTF-8: it stays the code page's character.
      {.codePage = 1251, .link = u"file:///C:/caf%E9.txt", .decoded = u"file:///C:/cafй.txt"},
      {.codePage = 1252, .link = u"file:///C:/caf%E9.txt", .decoded = u"file:///C:/café.txt"},
      // Characters the code page has survive unescaped; one it lacks becomes "?".
      {.codePage = 1251, .link = u"file:///C:/Папка/", .decoded = u"file:///C:/Папка/"},
      {.codePage = 1252,
       .link = u"file:///C:/Папка/",
       .decoded = u"file:///C:/?????"
                  u"/"},
      // One stray byte makes the whole text code-page text, escapes and all.
      {.codePage = 1252, .link = u"é%C3%A9", .decoded = u"éÃ©"},
      {.codePage = 1252, .link = u"%C3%A9", .decoded = u"é"},
      // Four-byte UTF-8 gives a surrogate pair; a surrogate's own three-byte form gives U+FFFD.
      {.codePage = 1252, .link = u"%F0%9F%98%80", .decoded = u"\U0001F600"},
      {.codePage = 1252, .link = u"a%ED%A0%80b", .decoded = u"a\uFFFDb"},
      {.codePage = 1252, .link = u"%ED%A0%BD%ED%B8%80", .decoded = u"\uFFFD\uFFFD"},
      // Overlong forms are no UTF-8.
      {.codePage = 1252, .link = u"%C0%AF", .decoded = u"À¯"},
      // On a double-byte code page the bytes tried as UTF-8 are those of the converted text.
      {.codePage = 932, .link = u"a%D0%9F", .decoded = kCutShortLeadByteOf932},
  };
  // Both sides are compared as UTF-8 so that a mismatch in Cyrillic or other non-ASCII text prints
  // readably.
  for (const auto& c : cases) {
    EXPECT_EQ(Utf16ToUtf8(DecodeLinkText(c.link, CodePage(c.codePage))), Utf16ToUtf8(c.decoded))
        << Utf16ToUtf8(c.link) << " on " << c.codePage;
  }
}

// Empty or pure ASCII input is rejected, because at least one high byte is required. The cases
// reject overlong forms (C0, C1, E0 below A0, F0 below 90), anything past F4 8F, lead bytes from
// F5 on, and sequences the end or an ASCII byte cuts short.
TEST(IsUtf8TextTest, AcceptsWellFormedTextWithAHighByteOnly) {
  const std::pair<std::string_view, bool> cases[] = {
      {"", false},
      {"plain ascii", false},
      {std::string_view("a\0b", 3), false},
      {"\xC2\x80", true},
      {"\xDF\xBF", true},
      {"a\xC3\xA9z", true},
      {std::string_view("\0\xC3\xA9", 3), true},  // a NUL is ASCII, not the end
      {"\xE0\xA0\x80", true},
      {"\xED\x9F\xBF", true},
      {"\xED\xA0\x80", true},  // surrogate forms pass
      {"\xED\xBF\xBF", true},
      {"\xEF\xBF\xBF", true},
      {"\xF0\x90\x80\x80", true},
      {"\xF3\xBF\xBF\xBF", true},
      {"\xF4\x8F\xBF\xBF", true},
      {"\x80", false},
      {"\xBF", false},
      {"\xC0\x80", false},  // overlong
      {"\xC1\xBF", false},
      {"\xE0\x80\x80", false},
      {"\xE0\x9F\xBF", false},
      {"\xF0\x80\x80\x80", false},
      {"\xF0\x8F\xBF\xBF", false},
      {"\xF4\x90\x80\x80", false},
      {"\xF5\x80\x80\x80", false},
      {"\xF8\x88\x80\x80\x80", false},
      {"\xFF", false},
      {"\xC3", false},  // cut short by the end
      {"\xE2\x82", false},
      {"\xF0\x9F\x98", false},
      {"\xC3\xA9\xE2\x82", false},
      {"\xC3(", false},  // a continuation byte missing
      {"\xE2\x82(", false},
      {"\xC3\xA9\x80", false},  // a stray continuation byte after a good sequence
  };
  // Each byte is printed as its decimal value, so a failing case can be named without writing raw
  // bytes to the output.
  for (const auto& [bytes, expected] : cases) {
    std::string hex;
    for (unsigned char b : bytes) {
      hex += ' ';
      hex += std::to_string(b);
    }
    EXPECT_EQ(IsUtf8Text(bytes), expected) << hex;
  }
}

TEST(IsFileLinkTest, OnlyTheExactSchemeAtTheStartCounts) {
  const std::pair<std::u16string_view, bool> cases[] = {
      {u"file:///C:/a.txt", true},
      {u"file://", true},
      {u"file://server/share", true},
      {u"FILE:///C:/a.txt", false},
      {u"File:///C:/a.txt", false},
      {u"http://host/?u=file:///C:/a.txt", false},
      {u" file:///C:/a.txt", false},
      {u"file:/C:/a.txt", false},
      {u"file:", false},
      {u"", false},
  };
  for (const auto& [text, expected] : cases)
    EXPECT_EQ(IsFileLink(text), expected) << Utf16ToUtf8(text);
}

struct TStripCase {
  TPathStyle style;
  std::u16string_view link;
  std::u16string_view path;
};

TEST(StripFileSchemeTest, LowerCasesAndDropsTheScheme) {
  const TStripCase cases[] = {
      {.style = TPathStyle::Windows,
       .link = u"file:///C:/Dir/Setup.EXE",
       .path = u"c:/dir/setup.exe"},
      {.style = TPathStyle::Windows,
       .link = u"file:///D:/ПАПКА/Ёж.txt",
       .path = u"d:/папка/ёж.txt"},
      {.style = TPathStyle::Windows, .link = u"file:////x", .path = u"/x"},
      {.style = TPathStyle::Windows, .link = u"file:///", .path = u""},
      {.style = TPathStyle::Windows, .link = u"file://", .path = u""},
      {.style = TPathStyle::Windows,
       .link = u"file://Server/Share/a.txt",
       .path = u"server/share/a.txt"},
      {.style = TPathStyle::Windows,
       .link = u"file:///C:/A.html#Programs/Setup.EXE",
       .path = u"c:/a.html#programs/setup.exe"},
      {.style = TPathStyle::Posix, .link = u"file:///home/u/a.txt", .path = u"/home/u/a.txt"},
      {.style = TPathStyle::Posix,
       .link = u"file:///Media/CD/Setup.EXE",
       .path = u"/media/cd/setup.exe"},
      {.style = TPathStyle::Posix, .link = u"file:////x", .path = u"//x"},
      {.style = TPathStyle::Posix, .link = u"file:///", .path = u"/"},
      {.style = TPathStyle::Posix, .link = u"file://", .path = u""},
      {.style = TPathStyle::Posix, .link = u"file://Server/x", .path = u"server/x"},
      {.style = TPathStyle::Posix, .link = u"file:///C:/Dir/a.txt", .path = u"/c:/dir/a.txt"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utf16ToUtf8(StripFileScheme(c.link, Cp1251(), c.style)), Utf16ToUtf8(c.path))
        << Utf16ToUtf8(c.link) << (c.style == TPathStyle::Windows ? " (Windows)" : " (POSIX)");
  }
}

// The text after the last "#" is returned. It is empty when there is no "#" or when the "#" ends
// the text.
TEST(ExtractAnchorTest, TakesTheTextAfterTheLastHash) {
  const std::pair<std::u16string_view, std::u16string_view> cases[] = {
      {u"c:/a.html#b#c", u"c"}, {u"c:/a.html#", u""},
      {u"c:/a.html", u""},      {u"c:/a.html#programs/setup.exe", u"programs/setup.exe"},
      {u"#top", u"top"},        {u"", u""},
  };
  for (const auto& [path, fragment] : cases)
    EXPECT_EQ(ExtractAnchor(path), fragment) << Utf16ToUtf8(path);
}

// The Windows style turns each "/" into "\" and the POSIX style turns each "\" into "/". Dots and
// doubled separators are left as they are.
TEST(SlashesToBackslashesTest, ConvertsSeparatorsOnlyInEachStyle) {
  EXPECT_EQ(SlashesToBackslashes(u"c:/dir//a.exe", TPathStyle::Windows), u"c:\\dir\\\\a.exe");
  EXPECT_EQ(SlashesToBackslashes(u"a/./b/../c\\d", TPathStyle::Windows), u"a\\.\\b\\..\\c\\d");
  EXPECT_EQ(SlashesToBackslashes(u"programs\\setup.exe", TPathStyle::Posix), u"programs/setup.exe");
  EXPECT_EQ(SlashesToBackslashes(u"/a//b/./c\\\\d", TPathStyle::Posix), u"/a//b/./c//d");
  EXPECT_EQ(SlashesToBackslashes(u"", TPathStyle::Windows), u"");
}

// In the POSIX style every "\" becomes "/" except inside a leading part that equals the folder
// when both are compared in lower case. That part keeps the path's own spelling: "/a\\b/" stays
// although the folder reads "/A\\b/". "/a\\bc/" does not match the folder "/a\\b/", so every "\"
// in it is converted.
TEST(LinkPathToNativeTest, KeepsTheFoldersOwnBackslashes) {
  struct TCase {
    std::u16string_view path, folder;
    TPathStyle style;
    std::u16string_view native;
  };
  const TCase cases[] = {
      // The folder's "\" is a byte of its name; the link's own is a separator.
      {u"/a\\b/programs\\setup.exe", u"/A\\b/", TPathStyle::Posix, u"/a\\b/programs/setup.exe"},
      // Only a leading folder counts, compared in lower case.
      {u"/c/a\\b/x.exe", u"/a\\b/", TPathStyle::Posix, u"/c/a/b/x.exe"},
      {u"/a\\bc/x.exe", u"/a\\b/", TPathStyle::Posix, u"/a/bc/x.exe"},
      {u"/a/b\\x.exe", u"/a/", TPathStyle::Posix, u"/a/b/x.exe"},
      // In the Windows style every "\" is a separator already.
      {u"c:/a/b.exe", u"c:\\a\\", TPathStyle::Windows, u"c:\\a\\b.exe"},
  };
  // The path is converted with the folder, the code page and the style of each case, and is
  // compared as UTF-8 together with the case's path.
  for (const TCase& c : cases) {
    EXPECT_EQ(Utf16ToUtf8(LinkPathToNative(c.path, c.folder, Cp1251(), c.style)),
              Utf16ToUtf8(TString(c.native)))
        << Utf16ToUtf8(TString(c.path));
  }
}

}  // namespace
}  // namespace shell
