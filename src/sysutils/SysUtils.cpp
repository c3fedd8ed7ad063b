/*
 * Converts between UTF-8 and UTF-16 by hand, fills %s and %d formats and gives the system's text
 * for an error code. Utf8ToUtf16 asks Utf8SequenceLength how long each sequence is; where that is
 * 0 it writes one U+FFFD and moves on by one byte. AppendUtf16 splits code points above U+FFFF
 * into surrogate pairs. Utf16ToUtf8 joins such pairs again and replaces a lone surrogate, so
 * neither conversion throws.
 */
#include "sysutils/SysUtils.h"

#include <system_error>

#ifdef _WIN32
#include "sysutils/win32/SystemErrorText.h"
#endif

namespace shell {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool InRange(unsigned char byte, unsigned char low, unsigned char high) {
  return byte >= low && byte <= high;
}

// A code point at or above 0x10000 becomes a pair: for U+1F600, 0xF600 >> 10 = 0x3D gives D83D and
// 0xF600 & 0x3FF = 0x200 gives DE00. A surrogate code point itself comes only from the OneSequence
// form of ED A0..BF and becomes U+FFFD.
void AppendUtf16(TString& out, char32_t cp) {
  if (cp >= 0x10000) {
    cp -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
  } else if (cp >= 0xD800 && cp <= 0xDFFF) {
    out.push_back(static_cast<char16_t>(kReplacement));
  } else {
    out.push_back(static_cast<char16_t>(cp));
  }
}

}  // namespace

std::size_t Utf8SequenceLength(std::string_view bytes, TSurrogateForm surrogates) {
  if (bytes.empty()) return 0;
  const auto lead = static_cast<unsigned char>(bytes[0]);
  std::size_t length = 0;
  // The range of the second byte; the lead bytes E0, ED, F0 and F4 narrow it.
  unsigned char secondLow = 0x80, secondHigh = 0xBF;
  if (lead <= 0x7F) {
    return 1;
  } else if (InRange(lead, 0xC2, 0xDF)) {
    length = 2;
  } else if (lead == 0xE0) {
    length = 3, secondLow = 0xA0;
  } else if (lead == 0xED && surrogates == TSurrogateForm::IllFormed) {
    length = 3, secondHigh = 0x9F;
  } else if (InRange(lead, 0xE1, 0xEF)) {
    length = 3;
  } else if (lead == 0xF0) {
    length = 4, secondLow = 0x90;
  } else if (InRange(lead, 0xF1, 0xF3)) {
    length = 4;
  } else if (lead == 0xF4) {
    length = 4, secondHigh = 0x8F;
  } else {
    return 0;  // 80 to C1 and F5 to FF never start a sequence
  }
  if (bytes.size() < length) return 0;
  if (!InRange(static_cast<unsigned char>(bytes[1]), secondLow, secondHigh)) return 0;
  for (std::size_t k = 2; k < length; ++k)
    if (!InRange(static_cast<unsigned char>(bytes[k]), 0x80, 0xBF)) return 0;
  return length;
}

TString Utf8ToUtf16(std::string_view utf8, TSurrogateForm surrogates) {
  TString out;
  out.reserve(utf8.size());
  std::size_t at = 0;
  while (at < utf8.size()) {
    const std::size_t length = Utf8SequenceLength(utf8.substr(at), surrogates);
    // Only the one byte is replaced, so each byte of a broken sequence yields its own U+FFFD, and
    // a valid lead byte that follows is still decoded.
    if (length == 0) {
      out.push_back(static_cast<char16_t>(kReplacement));
      ++at;
      continue;
    }
    char32_t cp = static_cast<unsigned char>(utf8[at]);
    // The lead byte keeps 0x7F >> length bits. For E2 82 AC the mask is 0x0F, which leaves 0x2;
    // then (0x2 << 6) | 0x02 = 0x82, and (0x82 << 6) | 0x2C = 0x20AC.
    if (length > 1) cp &= 0x7F >> length;
    for (std::size_t k = 1; k < length; ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(utf8[at + k]) & 0x3F);
    AppendUtf16(out, cp);
    at += length;
  }
  return out;
}

std::string Utf16ToUtf8(TStringView utf16) {
  std::string out;
  out.reserve(utf16.size());
  for (size_t i = 0; i < utf16.size(); ++i) {
    char32_t cp = utf16[i];
    // A high surrogate followed by a low one joins into one code point: D83D DE00 gives 0x10000 +
    // (0x3D << 10) + 0x200 = 0x1F600.
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
        utf16[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = kReplacement;
    }
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

TString Format(TStringView format, std::initializer_list<TFormatArg> args) {
  TString out;
  auto next = args.begin();
  for (size_t i = 0; i < format.size(); ++i) {
    const char16_t c = format[i];
    // A % as the last character is copied as it stands.
    if (c != u'%' || i + 1 >= format.size()) {
      out.push_back(c);
      continue;
    }
    const char16_t directive = format[i + 1];
    if (directive == u'%') {
      out.push_back(u'%');
      ++i;
    } else if ((directive == u's' || directive == u'd') && next != args.end()) {
      out += next->Text();
      ++next;
      ++i;
    } else {
      out.push_back(c);
    }
  }
  return out;
}

// On POSIX the code is taken as an errno value.
TString SysErrorMessage(int code) {
#ifdef _WIN32
  // Windows's codes (GetLastError) in Windows's own words and the user's language.
  TString text = SystemErrorText(static_cast<unsigned long>(code));
  if (!text.empty()) return text;
  return u"Unknown error " + Utf8ToUtf16(std::to_string(code));
#else
  // strerror's own buffer may be shared between threads; the error category's text is not.
  return Utf8ToUtf16(std::generic_category().message(code));
#endif
}

// The inner exception is kept, not thrown.
// NOLINTBEGIN(bugprone-throw-keyword-missing)
Exception::Exception(TString message, std::shared_ptr<const Exception> inner)
    : message_(std::move(message)), inner_(std::move(inner)), what_(Utf16ToUtf8(message_)) {}
// NOLINTEND(bugprone-throw-keyword-missing)

}  // namespace shell
