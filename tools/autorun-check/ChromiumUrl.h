// Addresses as the embedded Chromium resolves them in a file: page: a link's text against the
// page's URL, canonicalised the way the engine does before it reports a navigation.
#pragma once

#include <string>
#include <string_view>

#include "sysutils/SysUtils.h"

namespace shell::check {

// The parts of a canonical URL; each keeps its leading "?" or "#" off.
struct TUrlParts {
  std::string Scheme;  // lower case, without ":"
  std::string Host;    // file URLs only
  std::string Path;    // canonical, still percent-encoded
  std::string Query;
  std::string Fragment;
  bool HasQuery = false;
  bool HasFragment = false;
};

// Splits a canonical URL such as ResolveAddress gives. For other schemes everything after the
// ":" is the path (up to "?" and "#").
TUrlParts SplitUrl(std::string_view url);

// The canonical file: URL of an absolute local path (UTF-8).
std::string FileUrlOfPath(std::string_view path);

// Resolves href (as written in the page, already free of HTML character references) against
// base, a canonical file: URL: leading and trailing spaces and control characters go, tabs and
// line breaks inside go, "\" counts as "/", "." and ".." segments (also as %2e) are resolved
// without climbing above the root, %XX of letters, digits and "-._~" is undone in the path, and
// spaces, quotes, angle brackets and non-ASCII characters (as UTF-8) are percent-encoded. An
// address with another scheme is only trimmed and has its scheme lower-cased.
std::string ResolveAddress(std::string_view base, TStringView href);

// The URL without its fragment.
std::string WithoutFragment(std::string_view url);

// Undoes every %XX of a URL component, giving its bytes.
std::string PercentDecodeBytes(std::string_view text);

}  // namespace shell::check
