#include "tools/autorun-check/ChromiumUrl.h"

namespace shell::check {

namespace {

bool IsAlpha(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}
bool IsDigit(char16_t c) {
  return c >= u'0' && c <= u'9';
}
bool IsHex(char16_t c) {
  return IsDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}
int HexValue(char16_t c) {
  if (IsDigit(c)) return c - u'0';
  return (c | 0x20) - u'a' + 10;
}
bool IsSlash(char16_t c) {
  return c == u'/' || c == u'\\';
}

void AppendEscaped(unsigned char byte, std::string& out) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out += '%';
  out += kHex[byte >> 4];
  out += kHex[byte & 15];
}

// Appends one UTF-16 character (a surrogate pair counts as one) as percent-encoded UTF-8; an
// unpaired surrogate becomes U+FFFD, as the engine makes it.
void AppendUtf8Escaped(TStringView text, size_t& i, std::string& out) {
  const bool pair = text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < text.size() &&
                    text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF;
  for (const char byte : Utf16ToUtf8(text.substr(i, pair ? 2 : 1)))
    AppendEscaped(static_cast<unsigned char>(byte), out);
  if (pair) ++i;
}

// Path characters that are percent-encoded, and those whose %XX form is undone.
bool PathEscapes(char16_t c) {
  return c <= 0x20 || c >= 0x7F || c == u'"' || c == u'#' || c == u'<' || c == u'>' || c == u'?' ||
         c == u'^' || c == u'`' || c == u'{' || c == u'|' || c == u'}';
}
bool PathUnescapes(unsigned char c) {
  return IsAlpha(c) || IsDigit(c) || c == '-' || c == '.' || c == '_' || c == '~';
}

// The length of a "." at position i ("." or "%2e"), or 0.
size_t DotLength(TStringView text, size_t i) {
  if (i < text.size() && text[i] == u'.') return 1;
  if (i + 2 < text.size() && text[i] == u'%' && text[i + 1] == u'2' && (text[i + 2] | 0x20) == u'e')
    return 3;
  return 0;
}

// Appends a path (relative segments included) to out, whose path part begins at pathBegin and
// ends in "/" when anything was there before.
void AppendPath(TStringView path, size_t pathBegin, std::string& out) {
  for (size_t i = 0; i < path.size(); ++i) {
    const char16_t c = path[i];
    const size_t dot = DotLength(path, i);
    if (dot > 0 && out.size() > pathBegin && out.back() == '/') {
      const size_t after = i + dot;
      const size_t second = DotLength(path, after);
      if (after == path.size() || IsSlash(path[after])) {  // "." segment
        i = after;
        continue;
      }
      if (second > 0 && (after + second == path.size() || IsSlash(path[after + second]))) {
        // ".." segment: back to the slash before the last segment, never above the root.
        size_t keep = out.size() - 1;
        while (keep > pathBegin && out[keep - 1] != '/') --keep;
        if (keep > pathBegin) {
          out.resize(keep);
        } else {
          out.resize(pathBegin + 1);
        }
        i = after + second;
        if (i == path.size()) break;
        continue;
      }
    }
    if (dot == 1) {
      out += '.';
    } else if (IsSlash(c)) {
      out += '/';
    } else if (c == u'%' && i + 2 < path.size() && IsHex(path[i + 1]) && IsHex(path[i + 2])) {
      const auto byte =
          static_cast<unsigned char>(HexValue(path[i + 1]) * 16 + HexValue(path[i + 2]));
      if (PathUnescapes(byte)) {
        out += static_cast<char>(byte);
      } else {
        out += '%';
        out += static_cast<char>(path[i + 1]);
        out += static_cast<char>(path[i + 2]);
      }
      i += 2;
    } else if (c == u'%') {
      out += '%';
    } else if (c >= 0x80) {
      AppendUtf8Escaped(path, i, out);
    } else if (PathEscapes(c)) {
      AppendEscaped(static_cast<unsigned char>(c), out);
    } else {
      out += static_cast<char>(c);
    }
  }
}

void AppendQuery(TStringView query, std::string& out) {
  for (size_t i = 0; i < query.size(); ++i) {
    const char16_t c = query[i];
    if (c >= 0x80)
      AppendUtf8Escaped(query, i, out);
    else if (c <= 0x20 || c == 0x7F || c == u'"' || c == u'#' || c == u'<' || c == u'>' ||
             c == u'\'')
      AppendEscaped(static_cast<unsigned char>(c), out);
    else
      out += static_cast<char>(c);
  }
}

void AppendFragment(TStringView fragment, std::string& out) {
  for (size_t i = 0; i < fragment.size(); ++i) {
    const char16_t c = fragment[i];
    if (c >= 0x80)
      AppendUtf8Escaped(fragment, i, out);
    else if (c <= 0x20 || c == 0x7F || c == u'"' || c == u'<' || c == u'>' || c == u'`')
      AppendEscaped(static_cast<unsigned char>(c), out);
    else
      out += static_cast<char>(c);
  }
}

TString Cleaned(TStringView href) {
  size_t begin = 0, end = href.size();
  while (begin < end && href[begin] <= 0x20) ++begin;
  while (end > begin && href[end - 1] <= 0x20) --end;
  TString out;
  for (size_t i = begin; i < end; ++i)
    if (href[i] != u'\t' && href[i] != u'\n' && href[i] != u'\r') out += href[i];
  return out;
}

// The scheme's length (without ":") when text begins with one, else 0.
size_t SchemeLength(TStringView text) {
  if (text.empty() || !IsAlpha(text[0])) return 0;
  for (size_t i = 1; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == u':') return i;
    if (!IsAlpha(c) && !IsDigit(c) && c != u'+' && c != u'-' && c != u'.') return 0;
  }
  return 0;
}

// Appends path, query and fragment of a relative or path-absolute reference; out already holds
// the base's scheme and host, and its path part from pathBegin (ending in "/" when not empty).
void AppendReference(TStringView ref, size_t pathBegin, std::string& out) {
  const size_t hash = ref.find(u'#');
  const TStringView beforeHash = ref.substr(0, hash);
  const size_t question = beforeHash.find(u'?');
  AppendPath(beforeHash.substr(0, question), pathBegin, out);
  if (out.size() == pathBegin) out += '/';
  if (question != TStringView::npos) {
    out += '?';
    AppendQuery(beforeHash.substr(question + 1), out);
  }
  if (hash != TStringView::npos) {
    out += '#';
    AppendFragment(ref.substr(hash + 1), out);
  }
}

void AppendQueryAndFragment(TStringView ref, std::string& out) {
  const size_t hash = ref.find(u'#');
  if (!ref.empty() && ref[0] == u'?') {
    out += '?';
    AppendQuery(ref.substr(1, hash == TStringView::npos ? TStringView::npos : hash - 1), out);
  }
  if (hash != TStringView::npos) {
    out += '#';
    AppendFragment(ref.substr(hash + 1), out);
  }
}

// A file URL from what follows "file:". After two slashes comes a host (empty in "file:///x");
// with fewer there is none.
std::string AbsoluteFileUrl(TStringView rest) {
  std::string out = "file://";
  TStringView path = rest;
  if (rest.size() >= 2 && IsSlash(rest[0]) && IsSlash(rest[1])) {
    const TStringView remainder = rest.substr(2);
    size_t hostEnd = 0;
    while (hostEnd < remainder.size() && !IsSlash(remainder[hostEnd]) &&
           remainder[hostEnd] != u'?' && remainder[hostEnd] != u'#')
      ++hostEnd;
    // Letters in lower case; what is not ASCII percent-encoded as UTF-8, in lower case too, so
    // that the host stays the same when the address is resolved again.
    for (size_t i = 0; i < hostEnd; ++i) {
      const char16_t c = remainder[i];
      if (c < 0x80) {
        out += static_cast<char>(IsAlpha(c) ? (c | 0x20) : c);
        continue;
      }
      std::string escaped;
      AppendUtf8Escaped(remainder, i, escaped);
      for (char& e : escaped) e = static_cast<char>(IsAlpha(e) ? (e | 0x20) : e);
      out += escaped;
    }
    if (out == "file://localhost") out = "file://";
    path = remainder.substr(hostEnd);
  }
  const size_t pathBegin = out.size();
  if (path.empty() || !IsSlash(path[0])) out += '/';
  AppendReference(path, pathBegin, out);
  return out;
}

}  // namespace

TUrlParts SplitUrl(std::string_view url) {
  TUrlParts parts;
  const size_t colon = url.find(':');
  if (colon == std::string_view::npos) {
    parts.Path = std::string(url);
    return parts;
  }
  parts.Scheme = std::string(url.substr(0, colon));
  std::string_view rest = url.substr(colon + 1);
  if (parts.Scheme == "file" && rest.starts_with("//")) {
    rest.remove_prefix(2);
    const size_t slash = rest.find_first_of("/?#");
    parts.Host = std::string(rest.substr(0, slash));
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
  }
  const size_t hash = rest.find('#');
  if (hash != std::string_view::npos) {
    parts.HasFragment = true;
    parts.Fragment = std::string(rest.substr(hash + 1));
    rest = rest.substr(0, hash);
  }
  const size_t question = rest.find('?');
  if (question != std::string_view::npos) {
    parts.HasQuery = true;
    parts.Query = std::string(rest.substr(question + 1));
    rest = rest.substr(0, question);
  }
  parts.Path = std::string(rest);
  return parts;
}

std::string FileUrlOfPath(std::string_view path) {
  std::string escaped = "file://";
  for (unsigned char c : path) {
    if (c == '%' || c == '#' || c == '?' || c == '\\' || c <= 0x20 || c >= 0x7F)
      AppendEscaped(c, escaped);
    else
      escaped += static_cast<char>(c);
  }
  return AbsoluteFileUrl(Utf8ToUtf16(escaped.substr(5)));
}

std::string ResolveAddress(std::string_view base, TStringView href) {
  const TString ref = Cleaned(href);
  const size_t schemeLength = SchemeLength(ref);
  if (schemeLength > 0) {
    std::string scheme;
    for (char16_t c : ref.substr(0, schemeLength)) scheme += static_cast<char>(c | 0x20);
    const TStringView rest = TStringView(ref).substr(schemeLength + 1);
    const bool twoSlashes = rest.size() >= 2 && IsSlash(rest[0]) && IsSlash(rest[1]);
    if (scheme == "file" && twoSlashes) return AbsoluteFileUrl(rest);
    if (scheme != "file") return scheme + ":" + Utf16ToUtf8(rest);
    // "file:name" and "file:/name" in a file: page are relative to it.
    return ResolveAddress(base, rest);
  }

  const TUrlParts baseParts = SplitUrl(base);
  std::string out = "file://" + baseParts.Host;
  const size_t pathBegin = out.size();
  const TStringView rest(ref);
  if (rest.size() >= 2 && IsSlash(rest[0]) && IsSlash(rest[1])) return AbsoluteFileUrl(rest);
  if (!rest.empty() && IsSlash(rest[0])) {
    AppendReference(rest, pathBegin, out);
    return out;
  }
  out += baseParts.Path;
  if (rest.empty() || rest[0] == u'#' || rest[0] == u'?') {
    // The base's own path; its query stays unless a new one is given.
    if (baseParts.HasQuery && (rest.empty() || rest[0] == u'#')) out += "?" + baseParts.Query;
    AppendQueryAndFragment(rest, out);
    return out;
  }
  out.resize(out.rfind('/') + 1);
  AppendReference(rest, pathBegin, out);
  return out;
}

std::string WithoutFragment(std::string_view url) {
  return std::string(url.substr(0, url.find('#')));
}

std::string PercentDecodeBytes(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && IsHex(text[i + 1]) && IsHex(text[i + 2])) {
      out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace shell::check
