// The files of a folder that no link reaches.
#pragma once

#include <set>
#include <string>
#include <vector>

namespace shell::check {

// Below appDir (ending in "/"), relative to it and sorted: the files that are not in reached
// (real paths; a reached folder counts with all it holds, as the file manager shows it). The
// shell's own files (AutoPlay/, share/, autorun) are no content.
std::vector<std::string> FindOrphans(const std::string& appDir,
                                     const std::set<std::string>& reached);

}  // namespace shell::check
