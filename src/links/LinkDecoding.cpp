/*
 * Turns a link's URL text into a local path. PercentDecode turns 8-bit text into bytes, IsUtf8Text
 * decides whether those bytes are UTF-8, and DecodeLinkText chains both through the code page. The
 * other functions strip the scheme, take the fragment and convert separators, and LinkPathToNative
 * keeps a folder prefix as it is.
 */
#include "links/LinkDecoding.h"

#include <algorithm>

namespace shell {

namespace {

constexpr TStringView kFileScheme = u"file://";

// A result of -1 marks a character that is not a hex digit; the caller treats either digit being
// negative as a malformed escape.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::string PercentDecode(std::string_view bytes, const ITextConversion& codePage, TPlusSign plus) {
  // With no NUL, find gives npos and substr keeps the whole text.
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
        // The three bytes from the "%" on are shown; the check above guarantees that they exist.
        const TString escape = codePage.FromAnsi(input.substr(at, 3));
        throw EConvertError(
            Format(u"Invalid URL encoded character (%s) at position %d", {escape, position}));
      }
      // For example, "%C3" gives 12*16+3 = 195.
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
    // A length of 0 marks an ill-formed sequence and rejects the whole text.
    const size_t length = Utf8SequenceLength(bytes.substr(at), TSurrogateForm::OneSequence);
    if (length == 0) return false;
    if (length > 1) sawHighByte = true;
    at += length;
  }
  // Pure ASCII gives false, so such text stays as the code page decoded it.
  return sawHighByte;
}

TString DecodeLinkText(TStringView link, const ITextConversion& codePage, TPlusSign plus) {
  const std::string decoded = PercentDecode(codePage.ToAnsi(link), codePage, plus);
  TString text = codePage.FromAnsi(decoded);
  // On a single-byte code page this gives back the decoded bytes; on a double-byte one it may not,
  // and it is these bytes that are tried as UTF-8.
  const std::string again = codePage.ToAnsi(text);
  if (IsUtf8Text(again)) text = Utf8ToUtf16(again, TSurrogateForm::OneSequence);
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
  // The last "#" is the one taken: "a#b#c" gives "c".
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

TString LinkPathToNative(TStringView pathText, TStringView folder,
                         const ITextConversion& caseMapping, TPathStyle style) {
  // Only the POSIX style with a "\" in the folder needs the prefix kept; in every other case the
  // whole text is converted.
  if (style != TPathStyle::Posix || folder.find(u'\\') == TStringView::npos)
    return SlashesToBackslashes(pathText, style);
  const TString lowerFolder = caseMapping.LowerCase(folder);
  // pathText is already lower case, so the folder is lowered before the comparison; a path outside
  // the folder is converted whole.
  if (!pathText.starts_with(lowerFolder)) return SlashesToBackslashes(pathText, style);
  // With folder "/mnt/A\B" and path "/mnt/a\b/x\y.htm", the prefix "/mnt/a\b" stays and "/x\y.htm"
  // becomes "/x/y.htm".
  return TString(pathText.substr(0, lowerFolder.size())) +
         SlashesToBackslashes(pathText.substr(lowerFolder.size()), style);
}

}  // namespace shell
