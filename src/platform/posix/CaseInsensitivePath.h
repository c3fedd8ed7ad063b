// Finds the real spelling of a path whose case may differ from the entries on disk, as Windows
// would open it: each component is taken as written when such an entry exists, else an entry whose
// name is equal to it under the case mapping is taken instead.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/TextConversion.h"

namespace shell {

// The path (UTF-8, relative ones against the current folder) as spelled on disk, or nothing when no
// entry is found. The path is first made plain by its text alone: "." components and doubled
// separators go, and ".." takes away the component before it (at the root it stays at the root; at
// the start of a relative path it stays). A path with no "." or ".." that exists as written comes
// back as written. Then each component is looked up once, left to right, with no going back: the
// entry named exactly so when it fits, else, of the entries equal to it under text.LowerCase that
// fit, the one whose name is smallest in byte order. An entry fits when it is a folder, or at the
// end of the path (without a trailing "/") any entry. A trailing "/" stays. A name on disk that is
// not UTF-8 matches only exactly. The work grows with the path's length and the size of the
// folders along it, never with the number of ways the path could be spelled.
std::optional<std::string> ResolveCaseInsensitive(std::string_view path,
                                                  const ITextConversion& text);

}  // namespace shell
