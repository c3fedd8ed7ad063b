// What the checker relies on of a resolved address, shared by its two fuzz targets.
#pragma once

#include <string>

#include "FuzzInput.h"
#include "tools/autorun-check/ChromiumUrl.h"

namespace shell::fuzz {

// A file: address as ResolveAddress gives it: a path from "/", every byte of it printable ASCII,
// no "." or ".." segment left. (Resolved once more it may change, as in the engine: "%%333"
// becomes "%%33", whose "%33" is undone the next time.)
inline void CheckResolved(const std::string& base, const TString& href) {
  const std::string url = check::ResolveAddress(base, href);
  if (!url.starts_with("file:")) return;
  Check(url.starts_with("file://"), "a file address starts with file://", href);
  const check::TUrlParts parts = check::SplitUrl(url);
  Check(parts.Path.starts_with("/"), "the path starts with /", href);
  for (const unsigned char c : parts.Path + parts.Query + parts.Fragment)
    Check(c > 0x20 && c < 0x7F, "the path, query and fragment are printable ASCII", href);
  const std::string& path = parts.Path;
  const bool dotSegment = path.find("/./") != std::string::npos ||
                          path.find("/../") != std::string::npos || path.ends_with("/.") ||
                          path.ends_with("/..");
  Check(!dotSegment, "no dot segment is left", href);
}

}  // namespace shell::fuzz
