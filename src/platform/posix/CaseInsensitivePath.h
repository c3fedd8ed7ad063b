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
// entry is found. A path that exists as written comes back as written. Otherwise "." components
// and doubled separators are dropped, ".." goes to the parent of the folder found so far, and a
// trailing "/" stays and requires a folder. Names are compared through text.LowerCase; a name on
// disk that is not UTF-8 matches only exactly. When several names match, they are tried in byte
// order, and a folder along the way must lead on to the rest of the path.
std::optional<std::string> ResolveCaseInsensitive(std::string_view path,
                                                  const ITextConversion& text);

}  // namespace shell
