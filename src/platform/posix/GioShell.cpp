/*
 * Carries out the shell's open and explore verbs through GIO. GioShellExecute sorts the target
 * into a local path or a URI by its scheme. A local path goes through the caller's realPathOf, is
 * checked with stat and is handed to the default handler of the file. Any other URI goes to the
 * default handler of its scheme. Both launches use UserLaunchContext, so the application sees the
 * user's environment when the shell has taken one. Failures from stat, GIO, spawning or GLib file
 * calls are folded into the few shell result codes by ShellCodeOfErrno and ShellCodeOfError.
 */
#include "platform/posix/GioShell.h"

#include <gio/gio.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/posix/UserEnvironment.h"

namespace shell {

namespace {

// Per character, so that the text keeps its length (g_ascii_strdown stops at a NUL).
std::string AsciiLower(std::string text) {
  // g_ascii_tolower changes only A to Z, so the bytes of a non-ASCII UTF-8 operation pass
  // unchanged; "EXPLORE" becomes "explore".
  std::ranges::transform(text, text.begin(), g_ascii_tolower);
  return text;
}

// The local path that a file: URI names, or nothing when it names another host or is malformed.
std::optional<std::string> PathOfFileUri(const std::string& uri) {
  g_autofree gchar* host = nullptr;
  g_autofree gchar* path = g_filename_from_uri(uri.c_str(), &host, nullptr);
  if (!path || (host && std::strcmp(host, "localhost") != 0)) return std::nullopt;
  return std::string(path);
}

// A launch context that gives the application the user's environment (TakenUserEnvironment), or
// none where the shell has not taken it (the application then inherits the process's own).
GAppLaunchContext* UserLaunchContext() {
  const std::vector<std::string>* user = TakenUserEnvironment();
  if (user == nullptr) return nullptr;
  GAppLaunchContext* context = g_app_launch_context_new();
  // Every variable of the process that the user's list lacks is unset in the context, so the
  // application gets the user's set rather than a merge of both.
  g_auto(GStrv) own = g_get_environ();
  for (gchar** entry = own; *entry != nullptr; ++entry) {
    // The name is the text before the first '='; an entry without '=' is its whole text.
    const std::string_view name = std::string_view(*entry).substr(0, std::strcspn(*entry, "="));
    const bool kept = std::ranges::any_of(*user, [name](const std::string& userEntry) {
      // The '=' check keeps "PATHX=..." from counting as a match for the name "PATH".
      return userEntry.size() > name.size() && userEntry.starts_with(name) &&
             userEntry[name.size()] == '=';
    });
    if (!kept) g_app_launch_context_unsetenv(context, std::string(name).c_str());
  }
  for (const std::string& entry : *user) {
    const size_t equals = entry.find('=');
    // Entries without '=' name no value and are left out.
    if (equals == std::string::npos) continue;
    g_app_launch_context_setenv(context, entry.substr(0, equals).c_str(),
                                entry.c_str() + equals + 1);
  }
  return context;
}

std::intptr_t OpenLocal(const std::string& path, bool explore) {
  struct stat info;
  // errno is read right after stat, before any other call can change it.
  if (stat(path.c_str(), &info) != 0) return ShellCodeOfErrno(errno);
  // Only folders have an "explore" operation.
  if (explore && !S_ISDIR(info.st_mode)) return kShellNoAssociation;

  g_autoptr(GFile) file = g_file_new_for_path(path.c_str());
  g_autoptr(GError) error = nullptr;
  g_autoptr(GAppInfo) app = g_file_query_default_handler(file, nullptr, &error);
  if (!app) return ShellCodeOfError(error);
  // A one-node list on the stack that borrows file for the call; g_autoptr frees file, and nothing
  // frees the node.
  GList files = {file, nullptr, nullptr};
  g_autoptr(GAppLaunchContext) context = UserLaunchContext();
  if (!g_app_info_launch(app, &files, context, &error)) return ShellCodeOfError(error);
  return kShellSuccess;
}

std::intptr_t OpenUri(const std::string& uri, const std::string& scheme) {
  g_autoptr(GAppInfo) app = g_app_info_get_default_for_uri_scheme(scheme.c_str());
  if (!app) return kShellNoAssociation;
  // GList holds non-const pointers, so the node borrows uri's buffer through a cast for the length
  // of the call.
  GList uris = {const_cast<char*>(uri.c_str()), nullptr, nullptr};
  g_autoptr(GError) error = nullptr;
  g_autoptr(GAppLaunchContext) context = UserLaunchContext();
  if (!g_app_info_launch_uris(app, &uris, context, &error)) return ShellCodeOfError(error);
  return kShellSuccess;
}

}  // namespace

TShellVerb ShellVerbOf(const std::string& operation) {
  const std::string verb = AsciiLower(operation);
  // An empty operation is the default verb, open.
  if (verb.empty() || verb == "open") return TShellVerb::Open;
  if (verb == "explore") return TShellVerb::Explore;
  return TShellVerb::Other;
}

std::intptr_t ShellCodeOfErrno(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return kShellNotFound;
    case EACCES:
    case EPERM:
      return kShellAccessDenied;
    default:
      return kShellFailed;
  }
}

std::intptr_t ShellCodeOfError(const GError* error) {
  // A failure that set no GError counts as a plain failure.
  if (error == nullptr) return kShellFailed;
  if (error->domain == G_IO_ERROR) {
    switch (error->code) {
      case G_IO_ERROR_NOT_FOUND:
      case G_IO_ERROR_NOT_DIRECTORY:
      case G_IO_ERROR_FILENAME_TOO_LONG:
      case G_IO_ERROR_INVALID_FILENAME:
        return kShellNotFound;
      case G_IO_ERROR_PERMISSION_DENIED:
        return kShellAccessDenied;
      case G_IO_ERROR_NOT_SUPPORTED:
        return kShellNoAssociation;
      default:
        return kShellFailed;
    }
  }
  if (error->domain == G_SPAWN_ERROR) {
    switch (error->code) {
      case G_SPAWN_ERROR_NOENT:
        return kShellNotFound;
      case G_SPAWN_ERROR_ACCES:
      case G_SPAWN_ERROR_PERM:
        return kShellAccessDenied;
      default:
        return kShellFailed;
    }
  }
  if (error->domain == G_FILE_ERROR) {
    switch (error->code) {
      case G_FILE_ERROR_NOENT:
      case G_FILE_ERROR_NOTDIR:
      case G_FILE_ERROR_NAMETOOLONG:
        return kShellNotFound;
      case G_FILE_ERROR_ACCES:
      case G_FILE_ERROR_PERM:
        return kShellAccessDenied;
      default:
        return kShellFailed;
    }
  }
  return kShellFailed;
}

std::intptr_t GioShellExecute(TShellVerb verb, const std::string& target,
                              const TRealPathOf& realPathOf) {
  // Windows answers an operation that the type does not register with "no association".
  if (verb == TShellVerb::Other) return kShellNoAssociation;

  // A leading '/' marks a path without parsing. g_uri_parse_scheme gives null for text without a
  // valid "scheme:" prefix, so "docs/a.txt" is a path, while "a:b.txt" parses with the scheme "a".
  g_autofree gchar* rawScheme =
      target.empty() || target.front() == '/' ? nullptr : g_uri_parse_scheme(target.c_str());
  std::optional<std::string> path;
  std::string scheme;
  if (!rawScheme) {
    path = target;
  } else {
    scheme = AsciiLower(rawScheme);
    struct stat info;
    // A scheme that is not "file" still counts as a path when lstat finds such a name through
    // realPathOf.
    if (scheme == "file")
      path = PathOfFileUri(target);
    else if (lstat(realPathOf(target).c_str(), &info) == 0)
      path = target;  // a relative path with a ":" in its first name
  }
  if (path) return OpenLocal(realPathOf(*path), verb == TShellVerb::Explore);
  // Only a local folder can be explored, so a URI of any other scheme has no association.
  if (verb == TShellVerb::Explore) return kShellNoAssociation;
  return OpenUri(target, scheme);
}

}  // namespace shell
