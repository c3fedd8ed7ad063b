#include "links/LinkDecoding.h"

#include <algorithm>

namespace shell {

namespace {

constexpr TStringView kFileScheme = u"file://";
constexpr char16_t kReplacementCharacter = 0xFFFD;

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool InRange(unsigned char byte, unsigned char low, unsigned char high) {
  return byte >= low && byte <= high;
}

// The length of the UTF-8 sequence that starts at bytes[at], or 0 when the lead byte is rejected,
// a following byte is out of its range or the end cuts the sequence short. Unlike strict UTF-8,
// the lead byte ED takes every continuation byte, so surrogate forms pass.
size_t Utf8SequenceLength(std::string_view bytes, size_t at) {
  const auto lead = static_cast<unsigned char>(bytes[at]);
  size_t length = 0;
  unsigned char secondLow = 0x80, secondHigh = 0xBF;
  if (lead <= 0x7F) {
    return 1;
  } else if (InRange(lead, 0xC2, 0xDF)) {
    length = 2;
  } else if (lead == 0xE0) {
    length = 3, secondLow = 0xA0;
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
  if (bytes.size() - at < length) return 0;
  if (!InRange(static_cast<unsigned char>(bytes[at + 1]), secondLow, secondHigh)) return 0;
  for (size_t k = 2; k < length; ++k)
    if (!InRange(static_cast<unsigned char>(bytes[at + k]), 0x80, 0xBF)) return 0;
  return length;
}

// Decodes text for which IsUtf8Text holds; a surrogate's three-byte form becomes U+FFFD.
TString DecodeCheckedUtf8(std::string_view bytes) {
  TString out;
  out.reserve(bytes.size());
  size_t at = 0;
  while (at < bytes.size()) {
    const size_t length = Utf8SequenceLength(bytes, at);
    if (length == 0) {  // not reached after IsUtf8Text; kept safe all the same
      out.push_back(kReplacementCharacter);
      ++at;
      continue;
    }
    char32_t cp = static_cast<unsigned char>(bytes[at]);
    if (length > 1) cp &= 0x7F >> length;
    for (size_t k = 1; k < length; ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(bytes[at + k]) & 0x3F);
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      out.push_back(kReplacementCharacter);
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
    at += length;
  }
  return out;
}

}  // namespace

std::string PercentDecode(std::string_view bytes, const ITextConversion& codePage, TPlusSign plus) {
  const std::string_view input = bytes.substr(0, bytes.find('\0'));
  std::string out;
  out.reserve(input.size());
  for (size_t at = 0; at < input.size(); ++at) {
    const char c = input[at];
    if (c == '+') {
      out.push_back(plus == TPlusSign::Space ? ' ' : '+');
    } else if (c != '%') {
      out.push_back(c);
    } else if (at + 1 < input.size() && input[at + 1] == '%') {
      out.push_back('%');
      ++at;
    } else if (at + 2 >= input.size()) {
      const int position = static_cast<int>(at + 1);
      throw EWebBrokerException(
          Format(u"Error decoding URL style (%%XX) encoded string at position %d", {position}));
    } else {
      const int high = HexValue(input[at + 1]);
      const int low = HexValue(input[at + 2]);
      if (high < 0 || low < 0) {
        const int position = static_cast<int>(at + 1);
        const TString escape = codePage.FromAnsi(input.substr(at, 3));
        throw EConvertError(
            Format(u"Invalid URL encoded character (%s) at position %d", {escape, position}));
      }
      out.push_back(static_cast<char>(high * 16 + low));
      at += 2;
    }
  }
  return out;
}

bool IsUtf8Text(std::string_view bytes) {
  bool sawHighByte = false;
  size_t at = 0;
  while (at < bytes.size()) {
    const size_t length = Utf8SequenceLength(bytes, at);
    if (length == 0) return false;
    if (length > 1) sawHighByte = true;
    at += length;
  }
  return sawHighByte;
}

TString DecodeLinkText(TStringView link, const ITextConversion& codePage, TPlusSign plus) {
  const std::string decoded = PercentDecode(codePage.ToAnsi(link), codePage, plus);
  TString text = codePage.FromAnsi(decoded);
  // On a single-byte code page this gives back the decoded bytes; on a double-byte one it may not,
  // and it is these bytes that are tried as UTF-8.
  const std::string again = codePage.ToAnsi(text);
  if (IsUtf8Text(again)) text = DecodeCheckedUtf8(again);
  return text;
}

bool IsFileLink(TStringView text) {
  return text.starts_with(kFileScheme);
}

TString StripFileScheme(TStringView text, const ITextConversion& caseMapping, TPathStyle style) {
  // Callers check IsFileLink first; a shorter text simply gives an empty path.
  TString path = caseMapping.LowerCase(text);
  path.erase(0, std::min(path.size(), kFileScheme.size()));
  // file:///C:/a gives c:/a; on POSIX file:///home/a keeps the "/" that makes it absolute.
  if (style == TPathStyle::Windows && path.starts_with(u'/')) path.erase(0, 1);
  return path;
}

TString ExtractAnchor(TStringView pathText) {
  const size_t hash = pathText.rfind(u'#');
  if (hash == TStringView::npos) return {};
  return TString(pathText.substr(hash + 1));
}

TString SlashesToBackslashes(TStringView text, TPathStyle style) {
  const char16_t from = style == TPathStyle::Windows ? u'/' : u'\\';
  const char16_t to = style == TPathStyle::Windows ? u'\\' : u'/';
  TString out(text);
  for (char16_t& c : out)
    if (c == from) c = to;
  return out;
}

}  // namespace shell
