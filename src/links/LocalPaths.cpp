/*
 * Puts the NUL check ahead of each existence query to the platform, and chooses between the two
 * readings of a link's "+" by which of them exists on disk.
 */
#include "links/LocalPaths.h"

namespace shell {

bool NamesNothing(TStringView path) {
  return path.find(u'\0') != TStringView::npos;
}

bool FileExistsAt(const IPlatform& platform, const TString& path) {
  return !NamesNothing(path) && platform.FileExists(path);
}

bool FolderExistsAt(const IPlatform& platform, const TString& path) {
  return !NamesNothing(path) && platform.DirectoryExists(path);
}

TString PreferExistingReading(const IPlatform& platform, const TString& spaced,
                              const TString& kept) {
  if (kept == spaced) return spaced;
  const auto exists = [&platform](const TString& path) {
    return FileExistsAt(platform, path) || FolderExistsAt(platform, path);
  };
  // When both readings exist, or neither does, spaced wins.
  return !exists(spaced) && exists(kept) ? kept : spaced;
}

}  // namespace shell
