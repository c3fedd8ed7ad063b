#include "platform/FileNameCase.h"

#include "platform/posix/CaseInsensitivePath.h"
#include "platform/posix/IconvText.h"

namespace shell {

std::optional<std::string> ResolveNativeFileNameCase(std::string_view path) {
  // Only the case mapping is used, which is the same for every code page.
  constexpr int kAnyCodePage = 1252;
  static const TIconvText text(kAnyCodePage);
  return ResolveCaseInsensitive(path, text);
}

std::optional<TString> ResolveFileNameCase(const TString& path) {
  const std::optional<std::string> real = ResolveNativeFileNameCase(Utf16ToUtf8(path));
  if (!real) return std::nullopt;
  return Utf8ToUtf16(*real);
}

}  // namespace shell
