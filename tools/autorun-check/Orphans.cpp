/*
 * Walks appDir and returns, sorted and relative to it, each file that reached neither names nor
 * holds in a reached folder, leaving out the autorun file and the AutoPlay and share folders.
 */
#include "tools/autorun-check/Orphans.h"

#include <algorithm>
#include <filesystem>

#include "tools/autorun-check/FolderPaths.h"

namespace shell::check {

std::vector<std::string> FindOrphans(const std::string& appDir,
                                     const std::set<std::string>& reached) {
  namespace fs = std::filesystem;
  const std::string ownFolder = appDir + "AutoPlay/";
  std::error_code error;
  std::vector<std::string> orphans;
  for (auto it = fs::recursive_directory_iterator(appDir, error);
       it != fs::recursive_directory_iterator(); it.increment(error)) {
    // On an error the walk stops, and the files found so far are still returned.
    if (error) break;
    const std::string path = it->path().string();
    // Not descending into a reached folder keeps everything below it off the list; folders
    // themselves are never listed.
    if (it->is_directory()) {
      if (reached.count(path + "/") || reached.count(path) || path + "/" == ownFolder ||
          path == appDir + "share")
        it.disable_recursion_pending();
      continue;
    }
    if (path == appDir + "autorun" || reached.count(path)) continue;
    orphans.push_back(RelativeToFolder(path, appDir));
  }
  std::sort(orphans.begin(), orphans.end());
  return orphans;
}

}  // namespace shell::check
