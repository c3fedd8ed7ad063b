// A disc's pages read the files of their own folder and nothing else. This tells where a file that
// a page asks for really lies: inside the folder, outside it, or nowhere. Symbolic links are
// followed and ".." taken as the system takes them when it opens the file, so a link inside the
// folder that points out of it leads outside, and a link that points into it leads inside.
#pragma once

#include <string>
#include <string_view>

namespace shell {

enum class TFolderPlace { Inside, Outside, Missing };

class TContentFolder {
 public:
  // folder: the folder's path in the system's bytes. Its real path is taken now, once; a folder
  // that cannot be resolved (missing, not a folder, a relative path) holds nothing.
  explicit TContentFolder(std::string_view folder) noexcept;

  // The folder's real path; empty when it could not be resolved.
  const std::string& RealPath() const { return real_; }

  // Where the entry at path (absolute, in the system's bytes, exactly as it will be opened) lies.
  // Missing: there is no entry at path (whatever the folder), so opening it finds nothing either,
  // a dangling link included. Outside: its real path
  // is not the folder or below it, and also whatever cannot be told (a relative path, a NUL, a
  // loop of links, a folder on the way that cannot be searched, a folder that holds nothing).
  TFolderPlace Place(std::string_view path) const noexcept;

 private:
  std::string real_;
};

}  // namespace shell
