#include "tools/autorun-check/PageEncoding.h"

#include <iconv.h>
#include <uchardet.h>

#include <cerrno>
#include <memory>
#include <regex>

#include "sysutils/SysUtils.h"

namespace shell::check {

std::string DeclaredCharset(const std::string& page) {
  if (page.starts_with("\xEF\xBB\xBF")) return "utf-8";
  if (page.starts_with("\xFF\xFE")) return "utf-16le";
  if (page.starts_with("\xFE\xFF")) return "utf-16be";
  static const std::regex pattern(R"re(<meta[^>]*charset\s*=\s*["']?\s*([A-Za-z0-9._:-]+))re",
                                  std::regex::icase);
  const std::string head = page.substr(0, 1024);
  std::smatch match;
  if (!std::regex_search(head, match, pattern)) return {};
  std::string charset = match[1].str();
  for (char& c : charset)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return charset;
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

// What the bytes show, lower case; empty when the detector cannot tell.
std::string DetectedCharset(const std::string& page) {
  const std::unique_ptr<std::remove_pointer_t<uchardet_t>, decltype(&uchardet_delete)> detector(
      uchardet_new(), &uchardet_delete);
  if (!detector || uchardet_handle_data(detector.get(), page.data(), page.size()) != 0) return {};
  uchardet_data_end(detector.get());
  const std::string charset = Lower(uchardet_get_charset(detector.get()));
  return charset == "ascii" ? std::string() : charset;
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
  const iconv_t cd = iconv_open("UTF-8", charset.c_str());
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
  iconv_close(cd);
  return out;
}

}  // namespace shell::check
