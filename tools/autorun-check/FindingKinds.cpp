/*
 * Holds the fixed table of finding kinds, each with its name, severity and meaning, and looks one
 * up by name. The table is built on the first call to FindingKinds and lives for the rest of the
 * run, so pointers that FindFindingKind returns stay valid.
 */
#include "tools/autorun-check/FindingKinds.h"

#include <algorithm>

namespace shell::check {

const std::vector<TFindingKind>& FindingKinds() {
  using enum TSeverity;
  // Errors come before warnings; each name appears once, so a lookup by name is unambiguous.
  static const std::vector<TFindingKind> kinds = {
      {"no-start-page", Error, "the folder has no Content/index.html: nothing can be shown"},
      {"no-launcher", Error, "the launcher is missing: every program link shows an error box"},
      {"no-engine", Error, "the engine library is missing: the shell cannot start"},
      {"no-locales", Error, "the engine's locale files are missing"},
      {"unreadable", Error, "a page that cannot be read (or nests too deep to be read)"},
      {"missing-target", Error, "a link to a file or page that does not exist"},
      {"empty-fragment", Error,
       "an address ending in \"#\" of no page that exists, which the shell takes for a file"},
      {"page-query", Error, "a local page that does not exist asked for with a query"},
      {"malformed-escape", Error, "a malformed %-escape: the user gets the error report"},
      {"not-executable", Error, "a program link to a file the launcher cannot start"},
      {"windows-program", Error, "a Windows program: it starts only where the launcher can run it"},
      {"windows-path", Error,
       "a path or file address with a drive of the author's Windows machine"},
      {"root-relative", Error, "an address from the root of the file system, not of the folder"},
      {"missing-resource", Warning, "an image, style sheet or script that does not exist"},
      {"media-format", Warning,
       "a video or sound in Ogg or Opus, which the engine may not play: MP4, WebM, MP3 play"},
      {"missing-anchor", Warning, "a link to a section (#name) that the page lacks"},
      {"case-only", Warning, "a name that exists only in another case"},
      {"climbs-out", Warning, "a program link by fragment that climbs out of the folder"},
      {"outside-folder", Warning, "a target outside the folder: missing on the user's machine"},
      {"outside-content", Warning, "a page outside Content"},
      {"no-title", Warning, "a page without a title: the window's caption is empty"},
      {"orphan", Warning, "a file that no link reaches (with --orphans)"},
  };
  return kinds;
}

const TFindingKind* FindFindingKind(std::string_view name) {
  const auto& kinds = FindingKinds();
  // A linear search over the table; an unknown name gives nullptr.
  const auto found = std::find_if(kinds.begin(), kinds.end(),
                                  [&](const TFindingKind& kind) { return kind.Name == name; });
  return found == kinds.end() ? nullptr : &*found;
}

}  // namespace shell::check
