// The shell's "open" and "explore" operations through GIO: the desktop's default application for a
// file's content type, for a URL's scheme, or for folders (inode/directory).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// GLib's error type, as GLib declares it: the header needs no GLib include, so that GLib stays
// private to the platform layer.
typedef struct _GError GError;

namespace shell {

// The results the shell's callers know: above 32 is success, the rest are failure codes.
constexpr std::intptr_t kShellSuccess = 42;
constexpr std::intptr_t kShellNotFound = 2;
constexpr std::intptr_t kShellAccessDenied = 5;
constexpr std::intptr_t kShellNoAssociation = 31;
constexpr std::intptr_t kShellFailed = 0;

enum class TShellVerb { Open, Explore, Other };

// "open" and "explore" in any case; an empty operation is the default one, "open".
TShellVerb ShellVerbOf(const std::string& operation);

// The failure code for an errno of a file-system call or for a GIO or spawn error.
std::intptr_t ShellCodeOfErrno(int error);
std::intptr_t ShellCodeOfError(const GError* error);

// Maps a local path (UTF-8) to the path that exists on disk, or gives it back as it is.
using TRealPathOf = std::function<std::string(const std::string&)>;

// Opens target (a local path, a file: URI or any other URI) or explores it (a folder) with the
// default application, and gives the shell's result code. The paths that reach GIO are those that
// realPathOf finds. Nothing waits for the application: GIO looks up the type and the handler and
// spawns the program (or asks D-Bus to activate it) without waiting for it.
std::intptr_t GioShellExecute(TShellVerb verb, const std::string& target,
                              const TRealPathOf& realPathOf);

}  // namespace shell
