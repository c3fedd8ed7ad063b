// What a page offers to click, load or open, read with an HTML5 parser (gumbo).
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "sysutils/SysUtils.h"
#include "tools/autorun-check/PageShape.h"

namespace shell::check {

enum class TLinkKind {
  Anchor,      // a[href] or area[href]: a click
  Frame,       // iframe[src], frame[src], and object[data] or embed[src] that is no image:
               // a navigation of a frame, loaded with the page
  Form,        // form[action]: a submission
  Refresh,     // meta http-equiv=refresh: loaded after the delay
  WindowOpen,  // window.open('...') with a literal address, found by a pattern in a script
  Resource,    // img, script, link, background, srcset, CSS url() and @import, SVG image and
               // use, ...: loaded with the page, not a navigation
};

struct TLinkRef {
  TLinkKind Kind = TLinkKind::Anchor;
  std::string Element;    // "a", "area", "iframe", "script", ...
  std::string Attribute;  // "href", "src", "action", "content", "onclick", ...
  unsigned Line = 0;
  TString Address;            // as written, character references already undone
  std::string Target;         // the target attribute, lower-cased
  bool CancelsClick = false;  // an inline click handler that looks like it cancels the click
  bool FormGet = false;       // a form that submits by GET: its fields become the query
  TString FormQuery;          // the query such a submission makes, without "?"
  bool StyleSheet = false;    // a resource that is a style sheet (link rel=stylesheet, @import)
  bool Candidate = false;     // one of several the engine picks among for the screen (srcset,
                              // image-set(), a picture's sources)
  bool Media = false;         // a video's or audio's source, which the engine must play
};

struct TPageScan {
  TPageShape Shape;
  bool Parsed = true;                // false when the page nests too deep for the parser
  bool HasTitle = false;             // a title element with text
  TString BaseHref;                  // the first base[href], if any
  std::set<std::string> Anchors;     // ids and a[name], UTF-8
  std::set<std::string> FrameNames;  // names of frames and iframes, lower-cased
  std::vector<TLinkRef> Links;       // in document order
};

// Scans UTF-8 HTML text as the engine reads it with scripts on (what a <noscript> holds, a script
// of a type that does not run, a <link> of a kind that loads nothing are left out); an iframe's
// srcdoc is scanned as part of the page. A page beyond the parser's bounds (PageShape.h) is
// measured only.
TPageScan ScanPage(std::string_view html);

}  // namespace shell::check
