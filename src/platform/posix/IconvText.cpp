/*
 * Converts between UTF-16 and Windows ANSI code pages with iconv, and lowers case with the C
 * library's wide-character functions. TIconvText checks once that iconv knows the code page. For a
 * single-byte page it builds a byte-to-unit table from iconv, patches it with WindowsOnlyBytes and
 * inverts it, so later conversions are table lookups. A double-byte page opens a new iconv
 * descriptor on each call and goes through Convert, which puts a replacement in place of each unit
 * iconv rejects. AnsiCodePageForLocale and UserAnsiCodePage pick the code page from a POSIX locale
 * name.
 */
#include "platform/posix/IconvText.h"

#include <iconv.h>
#include <locale.h>
#include <wctype.h>

#include <cerrno>
#include <cstdlib>
#include <map>

namespace shell {

namespace {

// iconv knows every Windows code page as "CP" and its number, the double-byte ones included.
std::string CharsetOf(int codePage) {
  // For example 1251 gives "CP1251".
  return "CP" + std::to_string(codePage);
}

// An iconv descriptor that closes itself.
class TIconv {
 public:
  TIconv(const std::string& to, const std::string& from)
      : cd_(iconv_open(to.c_str(), from.c_str())) {}
  ~TIconv() {
    // A descriptor that failed to open is never closed.
    if (Valid()) iconv_close(cd_);
  }
  // Not copyable, so no two objects close the same descriptor.
  TIconv(const TIconv&) = delete;
  TIconv& operator=(const TIconv&) = delete;
  bool Valid() const {
    // iconv_open's failure value is the address -1.
    return cd_ != reinterpret_cast<iconv_t>(-1);  // NOLINT(performance-no-int-to-ptr)
  }
  iconv_t Get() const { return cd_; }

 private:
  iconv_t cd_;
};

// Converts in, replacing each input unit that cannot be converted (of unitSize bytes) by
// replacement, and going on with the rest.
std::string Convert(const TIconv& cd, const char* in, size_t inLeft, size_t unitSize,
                    const std::string& replacement) {
  std::string out;
  char buffer[4096];
  while (inLeft > 0) {
    char* outPtr = buffer;
    size_t outLeft = sizeof buffer;
    char* inPtr = const_cast<char*>(in);
    // iconv converts as much as fits in the buffer and moves inPtr and inLeft past what it
    // consumed, so each pass goes on where the last one stopped.
    const size_t rc = iconv(cd.Get(), &inPtr, &inLeft, &outPtr, &outLeft);
    out.append(buffer, outPtr - buffer);
    in = inPtr;
    // A result other than -1 means the whole input was consumed.
    if (rc != static_cast<size_t>(-1)) break;
    // E2BIG only means the buffer was full; what it holds is already appended, so the loop simply
    // goes on.
    if (errno == E2BIG) continue;
    // EILSEQ or EINVAL: this unit has no form on the other side.
    out += replacement;
    // The min keeps a truncated last unit from stepping past the end: with 3 bytes of UTF-16 and
    // unitSize 2, the last skip is 1 byte.
    const size_t skip = std::min(unitSize, inLeft);
    in += skip;
    inLeft -= skip;
    // Resets the conversion state after the skip, so the next unit starts afresh.
    iconv(cd.Get(), nullptr, nullptr, nullptr, nullptr);
  }
  char* outPtr = buffer;
  size_t outLeft = sizeof buffer;
  // A final call with no input writes any closing shift sequence that the charset needs.
  iconv(cd.Get(), nullptr, nullptr, &outPtr, &outLeft);
  out.append(buffer, outPtr - buffer);
  return out;
}

// The code pages that Windows converts byte by byte.
bool IsSingleByte(int codePage) {
  return codePage == 874 || (codePage >= 1250 && codePage <= 1258);
}

locale_t Utf8Locale() {
  // Made once; when newlocale fails it holds 0, and LowerCase falls back to towlower in the
  // current locale.
  static const locale_t locale = [] {
    locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    return l;
  }();
  return locale;
}

}  // namespace

int AnsiCodePageForLocale(const std::string& localeName) {
  // "ru_RU.UTF-8@x" gives the tag "ru_RU" and the language "ru", so 1251. The Chinese tags are
  // tested first because "zh" alone maps to 936.
  const std::string tag = localeName.substr(0, localeName.find_first_of(".@"));
  const std::string language = tag.substr(0, tag.find('_'));
  if (tag == "zh_TW" || tag == "zh_HK" || tag == "zh_MO") return 950;
  static const std::map<std::string, int> byLanguage = {
      {"ru", 1251}, {"uk", 1251}, {"be", 1251}, {"bg", 1251}, {"sr", 1251},
      {"mk", 1251}, {"cs", 1250}, {"pl", 1250}, {"hu", 1250}, {"sk", 1250},
      {"sl", 1250}, {"hr", 1250}, {"ro", 1250}, {"el", 1253}, {"tr", 1254},
      {"he", 1255}, {"ar", 1256}, {"lt", 1257}, {"lv", 1257}, {"et", 1257},
      {"vi", 1258}, {"th", 874},  {"ja", 932},  {"zh", 936},  {"ko", 949},
  };
  const auto it = byLanguage.find(language);
  // Any language not in the map, "C" and "POSIX" included, gives 1252.
  return it == byLanguage.end() ? 1252 : it->second;
}

int UserAnsiCodePage() {
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(name);
    // An empty variable counts as unset: with LC_ALL="" and LANG="de_DE.UTF-8" the answer is 1252.
    if (value != nullptr && *value != '\0') return AnsiCodePageForLocale(value);
  }
  return AnsiCodePageForLocale("C");
}

std::vector<TByteOverride> WindowsOnlyBytes(int codePage) {
  // From Windows's published code page tables (the MBTABLE of bestfitNNNN.txt); every other byte
  // of these pages converts in iconv as it does there.
  const auto c1 = [](std::initializer_list<unsigned char> bytes) {
    std::vector<TByteOverride> out;
    // Each listed byte stands for the unit of the same value, 0x81 for U+0081.
    for (unsigned char b : bytes) out.push_back({b, static_cast<char16_t>(b)});
    return out;
  };
  const auto with = [](std::vector<TByteOverride> out,
                       std::initializer_list<TByteOverride> privateUse) {
    out.insert(out.end(), privateUse);
    return out;
  };
  switch (codePage) {
    case 874:
      return with(c1({0x81, 0x82, 0x83, 0x84, 0x86, 0x87, 0x88, 0x89, 0x8A, 0x8B, 0x8C, 0x8D,
                      0x8E, 0x8F, 0x90, 0x98, 0x99, 0x9A, 0x9B, 0x9C, 0x9D, 0x9E, 0x9F}),
                  {{0xDB, 0xF8C1},
                   {0xDC, 0xF8C2},
                   {0xDD, 0xF8C3},
                   {0xDE, 0xF8C4},
                   {0xFC, 0xF8C5},
                   {0xFD, 0xF8C6},
                   {0xFE, 0xF8C7},
                   {0xFF, 0xF8C8}});
    case 1250:
      return c1({0x81, 0x83, 0x88, 0x90, 0x98});
    case 1251:
      return c1({0x98});
    case 1252:
      return c1({0x81, 0x8D, 0x8F, 0x90, 0x9D});
    case 1253:
      return with(
          c1({0x81, 0x88, 0x8A, 0x8C, 0x8D, 0x8E, 0x8F, 0x90, 0x98, 0x9A, 0x9C, 0x9D, 0x9E, 0x9F}),
          {{0xAA, 0xF8F9}, {0xD2, 0xF8FA}, {0xFF, 0xF8FB}});
    case 1254:
      return c1({0x81, 0x8D, 0x8E, 0x8F, 0x90, 0x9D, 0x9E});
    case 1255:
      return with(c1({0x81, 0x8A, 0x8C, 0x8D, 0x8E, 0x8F, 0x90, 0x9A, 0x9C, 0x9D, 0x9E, 0x9F}),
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
                   {0xFF, 0xF896}});
    case 1256:
      return {};
    case 1257:
      return with(c1({0x81, 0x83, 0x88, 0x8A, 0x8C, 0x90, 0x98, 0x9A, 0x9C, 0x9F}),
                  {{0xA1, 0xF8FC}, {0xA5, 0xF8FD}});
    case 1258:
      return c1({0x81, 0x8A, 0x8D, 0x8E, 0x8F, 0x90, 0x9A, 0x9D, 0x9E});
    default:
      return {};
  }
}

TIconvText::TIconvText(int codePage) : codePage_(codePage), charset_(CharsetOf(codePage)) {
  TIconv probe(charset_, "UTF-16LE");
  // The probe only tests that iconv knows the charset and closes when the constructor ends.
  if (!probe.Valid()) throw EConvertError(Format(u"Code page %d is not available", {codePage}));
  if (!IsSingleByte(codePage)) return;

  // iconv's answer for each byte; the bytes it leaves undefined get Windows's units.
  singleByte_ = true;
  TIconv decode("UTF-16LE", charset_);
  for (int b = 0; b < 256; ++b) {
    const char byte = static_cast<char>(b);
    // Each byte is decoded alone with an empty replacement. A byte that iconv rejects gives an
    // empty string, so its slot gets '?' unless WindowsOnlyBytes fills it. The two bytes are
    // joined low byte first.
    const std::string utf16 = Convert(decode, &byte, 1, 1, std::string());
    units_[b] = utf16.size() == 2
                    ? static_cast<char16_t>(static_cast<unsigned char>(utf16[0]) |
                                            (static_cast<unsigned char>(utf16[1]) << 8))
                    : u'?';
  }
  for (const TByteOverride& o : WindowsOnlyBytes(codePage)) units_[o.Byte] = o.Unit;
  // Runs from 255 down, so when several bytes share a unit, such as leftover '?' slots, the lowest
  // byte is written last and wins in the reverse map.
  for (int b = 255; b >= 0; --b) bytes_[units_[b]] = static_cast<unsigned char>(b);
}

std::string TIconvText::ToAnsi(TStringView text) const {
  if (singleByte_) {
    std::string out;
    out.reserve(text.size());
    for (char16_t unit : text) {
      const auto it = bytes_.find(unit);
      // Any unit outside the table becomes '?'.
      out.push_back(it == bytes_.end() ? '?' : static_cast<char>(it->second));
    }
    return out;
  }
  TIconv cd(charset_, "UTF-16LE");
  std::u16string units(text);
  std::string bytes;
  bytes.reserve(units.size() * 2);
  // UTF-16LE puts the low byte first.
  for (char16_t u : units) {
    bytes.push_back(static_cast<char>(u & 0xFF));
    bytes.push_back(static_cast<char>(u >> 8));
  }
  // With unitSize 2, a unit that cannot be converted is skipped whole and gets one '?'.
  return Convert(cd, bytes.data(), bytes.size(), 2, "?");
}

TString TIconvText::FromAnsi(std::string_view bytes) const {
  if (singleByte_) {
    TString out;
    out.reserve(bytes.size());
    for (char b : bytes) out.push_back(units_[static_cast<unsigned char>(b)]);
    return out;
  }
  TIconv cd("UTF-16LE", charset_);
  // The replacement is '?' in UTF-16LE, so it takes two bytes and keeps the output an even length.
  const std::string utf16 = Convert(cd, bytes.data(), bytes.size(), 1, std::string("?\0", 2));
  TString out;
  out.reserve(utf16.size() / 2);
  // The i + 1 bound drops a trailing odd byte.
  for (size_t i = 0; i + 1 < utf16.size(); i += 2)
    out.push_back(static_cast<char16_t>(static_cast<unsigned char>(utf16[i]) |
                                        (static_cast<unsigned char>(utf16[i + 1]) << 8)));
  return out;
}

TString TIconvText::LowerCase(TStringView text) const {
  TString out(text);
  const locale_t locale = Utf8Locale();
  for (char16_t& unit : out) {
    if (unit >= 0xD800 && unit <= 0xDFFF) continue;  // surrogate halves have no case
    const wint_t lower = locale ? towlower_l(unit, locale) : towlower(unit);
    // A lowered value above 0xFFFF or in the surrogate range does not fit one unit, so the unit
    // keeps its case.
    if (lower <= 0xFFFF && !(lower >= 0xD800 && lower <= 0xDFFF))
      unit = static_cast<char16_t>(lower);
  }
  return out;
}

}  // namespace shell
