#include "tools/autorun-check/PageEncoding.h"

#include <iconv.h>
#include <uchardet.h>

#include <cerrno>
#include <functional>
#include <map>
#include <memory>

#include "sysutils/SysUtils.h"

namespace shell::check {

namespace {

// As the C locale's isspace, which a regular expression's \s is.
bool IsSpace(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

bool IsCharsetCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '_' || c == ':' || c == '-';
}

// Whether text holds word at at, ASCII letters in any case.
bool HasWordAt(std::string_view text, size_t at, std::string_view word) {
  if (at > text.size() || text.size() - at < word.size()) return false;
  for (size_t i = 0; i < word.size(); ++i) {
    char c = text[at + i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    if (c != word[i]) return false;
  }
  return true;
}

// The charset name of "charset = 'name" at at (spaces and the quote optional), or empty.
std::string_view CharsetValueAt(std::string_view text, size_t at) {
  at += 7;  // "charset"
  while (at < text.size() && IsSpace(text[at])) ++at;
  if (at == text.size() || text[at] != '=') return {};
  ++at;
  while (at < text.size() && IsSpace(text[at])) ++at;
  if (at < text.size() && (text[at] == '"' || text[at] == '\'')) ++at;
  while (at < text.size() && IsSpace(text[at])) ++at;
  size_t end = at;
  while (end < text.size() && IsCharsetCharacter(text[end])) ++end;
  return text.substr(at, end - at);
}

}  // namespace

// The first "<meta" whose tag (up to its ">") names a charset, and of its tag the last
// "charset=" that names one: <meta[^>]*charset\s*=\s*["']?\s*([A-Za-z0-9._:-]+), ignoring case,
// without a regular expression's cost on every page.
std::string DeclaredCharset(const std::string& page) {
  if (page.starts_with("\xEF\xBB\xBF")) return "utf-8";
  if (page.starts_with("\xFF\xFE")) return "utf-16le";
  if (page.starts_with("\xFE\xFF")) return "utf-16be";
  const std::string_view head = std::string_view(page).substr(0, 1024);
  for (size_t meta = 0; meta + 5 <= head.size(); ++meta) {
    if (head[meta] != '<' || !HasWordAt(head, meta + 1, "meta")) continue;
    const size_t tagEnd = std::min(head.find('>', meta + 5), head.size());
    for (size_t at = tagEnd; at-- > meta + 5;) {
      if (!HasWordAt(head, at, "charset")) continue;
      const std::string_view value = CharsetValueAt(head, at);
      if (value.empty()) continue;
      std::string charset(value);
      for (char& c : charset)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
      return charset;
    }
  }
  return {};
}

namespace {

bool IsUtf8(std::string_view bytes) {
  for (size_t at = 0; at < bytes.size();) {
    if (static_cast<unsigned char>(bytes[at]) < 0x80) {
      ++at;
      continue;
    }
    const size_t length = Utf8SequenceLength(bytes.substr(at));
    if (length == 0) return false;
    at += length;
  }
  return true;
}

std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return text;
}

// What the bytes show, lower case; empty when the detector cannot tell. A detector is costly to
// make (its models' state), so each thread keeps one and resets it for every page.
std::string DetectedCharset(const std::string& page) {
  thread_local const std::unique_ptr<std::remove_pointer_t<uchardet_t>, decltype(&uchardet_delete)>
      detector(uchardet_new(), &uchardet_delete);
  if (!detector) return {};
  uchardet_reset(detector.get());
  if (uchardet_handle_data(detector.get(), page.data(), page.size()) != 0) return {};
  uchardet_data_end(detector.get());
  const std::string charset = Lower(uchardet_get_charset(detector.get()));
  return charset == "ascii" ? std::string() : charset;
}

// A conversion from charset to UTF-8, in its initial state, or (iconv_t)-1 when iconv knows no
// such charset. Opening one loads the charset's module and builds its steps, which costs more
// than converting a page, so each thread keeps what it opened (a checked folder's pages come in
// a few charsets) and resets it before each use.
iconv_t ConversionToUtf8(const std::string& charset) {
  struct TConversions {
    std::map<std::string, iconv_t, std::less<>> Open;
    TConversions() = default;
    TConversions(const TConversions&) = delete;
    TConversions& operator=(const TConversions&) = delete;
    ~TConversions() {
      for (const auto& [name, cd] : Open) iconv_close(cd);
    }
  };
  // Only what opened is kept, and no more than a few: any text may name a charset.
  constexpr size_t kMostKept = 64;
  thread_local TConversions conversions;
  if (const auto found = conversions.Open.find(charset); found != conversions.Open.end()) {
    iconv(found->second, nullptr, nullptr, nullptr, nullptr);
    return found->second;
  }
  const iconv_t cd = iconv_open("UTF-8", charset.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return cd;
  if (conversions.Open.size() == kMostKept) {
    iconv_close(conversions.Open.begin()->second);
    conversions.Open.erase(conversions.Open.begin());
  }
  conversions.Open.emplace(charset, cd);
  return cd;
}

}  // namespace

std::string PageCharset(const std::string& page, const std::string& fallback) {
  std::string charset = DeclaredCharset(page);
  if (!charset.empty()) return charset;
  if (IsUtf8(page)) return "utf-8";
  charset = DetectedCharset(page);
  return charset.empty() ? fallback : charset;
}

std::string DefaultCharset(int codePage) {
  switch (codePage) {
    case 932:
      return "shift_jis";
    case 936:
      return "gbk";
    case 949:
      return "euc-kr";
    case 950:
      return "big5";
    case 874:
      return "windows-874";
    default:
      return "windows-" + std::to_string(codePage);
  }
}

std::string PageAsUtf8(std::string page, const std::string& fallback) {
  const std::string charset = PageCharset(page, fallback);
  if (charset == "utf-8" || charset == "utf8") {
    if (page.starts_with("\xEF\xBB\xBF")) page.erase(0, 3);
    return page;
  }
  // As the engine does, a page that claims a UTF-16 charset in its text is read as UTF-8.
  const bool bom = page.starts_with("\xFF\xFE") || page.starts_with("\xFE\xFF");
  if (charset.starts_with("utf-16") && !bom) return page;
  const iconv_t cd = ConversionToUtf8(charset);
  if (cd == reinterpret_cast<iconv_t>(-1)) return page;
  std::string out;
  out.reserve(page.size() * 2);
  char* in = page.data() + (bom ? 2 : 0);
  size_t inLeft = page.size() - (bom ? 2 : 0);
  char buffer[4096];
  while (inLeft > 0) {
    char* outPtr = buffer;
    size_t outLeft = sizeof buffer;
    const size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    out.append(buffer, outPtr - buffer);
    if (rc != static_cast<size_t>(-1) || errno == E2BIG) continue;
    out += "\xEF\xBF\xBD";  // a byte that the charset does not know
    const size_t skip = charset.starts_with("utf-16") ? std::min<size_t>(2, inLeft) : 1;
    in += skip;
    inLeft -= skip;
  }
  return out;
}

}  // namespace shell::check
