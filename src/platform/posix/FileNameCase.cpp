#include "platform/FileNameCase.h"

#include "platform/posix/CaseInsensitivePath.h"
#include "platform/posix/IconvText.h"

namespace shell {

std::optional<TString> ResolveFileNameCase(const TString& path) {
  // Only the case mapping is used, which is the same for every code page.
  constexpr int kAnyCodePage = 1252;
  static const TIconvText text(kAnyCodePage);
  const std::optional<std::string> real = ResolveCaseInsensitive(Utf16ToUtf8(path), text);
  if (!real) return std::nullopt;
  return Utf8ToUtf16(*real);
}

}  // namespace shell
