#include "platform/posix/GioShell.h"

#include <gio/gio.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>

namespace shell {

namespace {

struct TGObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
template <typename T>
using TGObjectPtr = std::unique_ptr<T, TGObjectUnref>;

struct TGFree {
  void operator()(gpointer memory) const { g_free(memory); }
};
using TGCharPtr = std::unique_ptr<gchar, TGFree>;

struct TGErrorFree {
  void operator()(GError* error) const { g_error_free(error); }
};
using TGErrorPtr = std::unique_ptr<GError, TGErrorFree>;

// Per character, so that the text keeps its length (g_ascii_strdown stops at a NUL).
std::string AsciiLower(std::string text) {
  std::ranges::transform(text, text.begin(), g_ascii_tolower);
  return text;
}

// The local path that a file: URI names, or nothing when it names another host or is malformed.
std::optional<std::string> PathOfFileUri(const std::string& uri) {
  gchar* rawHost = nullptr;
  const TGCharPtr path(g_filename_from_uri(uri.c_str(), &rawHost, nullptr));
  const TGCharPtr host(rawHost);
  if (!path || (host && std::strcmp(host.get(), "localhost") != 0)) return std::nullopt;
  return std::string(path.get());
}

std::intptr_t LaunchResult(gboolean launched, GError* rawError) {
  const TGErrorPtr error(rawError);
  return launched ? kShellSuccess : ShellCodeOfError(error.get());
}

std::intptr_t OpenLocal(const std::string& path, bool explore) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0) return ShellCodeOfErrno(errno);
  const bool folder = S_ISDIR(info.st_mode);
  // Only folders have an "explore" operation.
  if (explore && !folder) return kShellNoAssociation;

  const TGObjectPtr<GFile> file(g_file_new_for_path(path.c_str()));
  std::string type = "inode/directory";
  if (!folder) {
    GError* rawError = nullptr;
    const TGObjectPtr<GFileInfo> fileInfo(
        g_file_query_info(file.get(), G_FILE_ATTRIBUTE_STANDARD_CONTENT_TYPE,
                          G_FILE_QUERY_INFO_NONE, nullptr, &rawError));
    const TGErrorPtr error(rawError);
    if (!fileInfo) return ShellCodeOfError(error.get());
    const char* contentType =
        g_file_info_has_attribute(fileInfo.get(), G_FILE_ATTRIBUTE_STANDARD_CONTENT_TYPE)
            ? g_file_info_get_content_type(fileInfo.get())
            : nullptr;
    type = contentType ? contentType : "application/octet-stream";
  }

  const TGObjectPtr<GAppInfo> app(g_app_info_get_default_for_type(type.c_str(), FALSE));
  if (!app) return kShellNoAssociation;
  GList files = {file.get(), nullptr, nullptr};
  GError* rawError = nullptr;
  const gboolean launched = g_app_info_launch(app.get(), &files, nullptr, &rawError);
  return LaunchResult(launched, rawError);
}

std::intptr_t OpenUri(const std::string& uri, const std::string& scheme) {
  const TGObjectPtr<GAppInfo> app(g_app_info_get_default_for_uri_scheme(scheme.c_str()));
  if (!app) return kShellNoAssociation;
  GList uris = {const_cast<char*>(uri.c_str()), nullptr, nullptr};
  GError* rawError = nullptr;
  const gboolean launched = g_app_info_launch_uris(app.get(), &uris, nullptr, &rawError);
  return LaunchResult(launched, rawError);
}

}  // namespace

TShellVerb ShellVerbOf(const std::string& operation) {
  const std::string verb = AsciiLower(operation);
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

  const TGCharPtr rawScheme(
      target.empty() || target.front() == '/' ? nullptr : g_uri_parse_scheme(target.c_str()));
  std::optional<std::string> path;
  std::string scheme;
  if (!rawScheme) {
    path = target;
  } else {
    scheme = AsciiLower(rawScheme.get());
    struct stat info;
    if (scheme == "file")
      path = PathOfFileUri(target);
    else if (lstat(realPathOf(target).c_str(), &info) == 0)
      path = target;  // a relative path with a ":" in its first name
  }
  if (path) return OpenLocal(realPathOf(*path), verb == TShellVerb::Explore);
  if (verb == TShellVerb::Explore) return kShellNoAssociation;
  return OpenUri(target, scheme);
}

}  // namespace shell
