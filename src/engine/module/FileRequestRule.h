// What becomes of a request for a file: address. A page of the disc reads the files of the folder
// the shell started from and nothing else: any other file it asks for (an image, a script, a style
// sheet, a frame, an object, a fetch) is refused, whatever spelling of the address leads there.
// Content written on a case-insensitive disc names its files in any case ("Images/Logo.GIF" for
// images/logo.gif): an address whose file does not exist as written is redirected to the entry that
// the case-insensitive resolution finds, as the disc's own system would open it.
#pragma once

#include <QUrl>
#include <optional>
#include <string>

#include "platform/ContentFolder.h"

namespace shell::engine {

// The path that the engine opens for a file: address, in the system's bytes: the path with every
// %-escape undone (the engine does the same, whatever the bytes are). Nothing for an address that
// is not file:, one with a host, no path or a NUL in it.
std::optional<std::string> NativePathOfFileUrl(const QUrl& url);

// The file: address of a path in the system's bytes (any bytes), with the query of query.
QUrl FileUrlOfNativePath(const std::string& path, const QUrl& query);

struct TFileRequestAnswer {
  enum class TKind { Pass, Refuse, Redirect };
  TKind Kind = TKind::Pass;
  QUrl Target;  // for Redirect
};

// The answer to a request for url. fromPage: a request that a page makes (anything but the main
// frame's document, whose navigation the link rules have decided); only those are held to the
// folder. Addresses that are not file: pass. Never throws.
TFileRequestAnswer AnswerFileRequest(const QUrl& url, bool fromPage,
                                     const TContentFolder& folder) noexcept;

}  // namespace shell::engine
