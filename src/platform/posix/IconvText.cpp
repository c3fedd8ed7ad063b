#include "platform/posix/IconvText.h"

#include <iconv.h>
#include <locale.h>
#include <wctype.h>

#include <cerrno>
#include <cstdlib>
#include <map>

namespace shell {

namespace {

std::string CharsetOf(int codePage) {
  // iconv spells the double-byte Windows code pages by their own names.
  switch (codePage) {
    case 932:
      return "CP932";
    case 936:
      return "CP936";
    case 949:
      return "CP949";
    case 950:
      return "CP950";
    case 874:
      return "CP874";
    default:
      return "CP" + std::to_string(codePage);
  }
}

// An iconv descriptor that closes itself.
class TIconv {
 public:
  TIconv(const std::string& to, const std::string& from)
      : cd_(iconv_open(to.c_str(), from.c_str())) {}
  ~TIconv() {
    if (Valid()) iconv_close(cd_);
  }
  TIconv(const TIconv&) = delete;
  TIconv& operator=(const TIconv&) = delete;
  bool Valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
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
    const size_t rc = iconv(cd.Get(), &inPtr, &inLeft, &outPtr, &outLeft);
    out.append(buffer, outPtr - buffer);
    in = inPtr;
    if (rc != static_cast<size_t>(-1)) break;
    if (errno == E2BIG) continue;
    // EILSEQ or EINVAL: this unit has no form on the other side.
    out += replacement;
    const size_t skip = std::min(unitSize, inLeft);
    in += skip;
    inLeft -= skip;
    iconv(cd.Get(), nullptr, nullptr, nullptr, nullptr);
  }
  char* outPtr = buffer;
  size_t outLeft = sizeof buffer;
  iconv(cd.Get(), nullptr, nullptr, &outPtr, &outLeft);
  out.append(buffer, outPtr - buffer);
  return out;
}

locale_t Utf8Locale() {
  static const locale_t locale = [] {
    locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    return l;
  }();
  return locale;
}

}  // namespace

int AnsiCodePageForLocale(const std::string& localeName) {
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
  return it == byLanguage.end() ? 1252 : it->second;
}

int UserAnsiCodePage() {
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return AnsiCodePageForLocale(value);
  }
  return AnsiCodePageForLocale("C");
}

TIconvText::TIconvText(int codePage) : codePage_(codePage), charset_(CharsetOf(codePage)) {
  TIconv probe(charset_, "UTF-16LE");
  if (!probe.Valid()) throw EConvertError(Format(u"Code page %d is not available", {codePage}));
}

std::string TIconvText::ToAnsi(TStringView text) const {
  TIconv cd(charset_, "UTF-16LE");
  std::u16string units(text);
  std::string bytes;
  bytes.reserve(units.size() * 2);
  for (char16_t u : units) {
    bytes.push_back(static_cast<char>(u & 0xFF));
    bytes.push_back(static_cast<char>(u >> 8));
  }
  return Convert(cd, bytes.data(), bytes.size(), 2, "?");
}

TString TIconvText::FromAnsi(std::string_view bytes) const {
  TIconv cd("UTF-16LE", charset_);
  const std::string utf16 = Convert(cd, bytes.data(), bytes.size(), 1, std::string("?\0", 2));
  TString out;
  out.reserve(utf16.size() / 2);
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
    if (lower <= 0xFFFF && !(lower >= 0xD800 && lower <= 0xDFFF))
      unit = static_cast<char16_t>(lower);
  }
  return out;
}

}  // namespace shell
