#include "tools/autorun-check/DryRunPlatform.h"

#include <sys/stat.h>

#include <utility>

#include "platform/posix/CaseInsensitivePath.h"
#include "platform/posix/GioShell.h"

namespace shell::check {

namespace {

enum class TEntryKind { Missing, File, Folder };

TEntryKind KindOf(const std::optional<std::string>& path) {
  struct stat info;
  if (!path || stat(path->c_str(), &info) != 0) return TEntryKind::Missing;
  return S_ISDIR(info.st_mode) ? TEntryKind::Folder : TEntryKind::File;
}

}  // namespace

TDryRunPlatform::TDryRunPlatform(TString appDir, int codePage)
    : appDir_(std::move(appDir)), text_(codePage) {}

bool TDryRunPlatform::FileExists(const TString& path) const {
  return KindOf(ResolveCaseInsensitive(Utf16ToUtf8(path), text_)) == TEntryKind::File;
}

bool TDryRunPlatform::DirectoryExists(const TString& path) const {
  return KindOf(ResolveCaseInsensitive(Utf16ToUtf8(path), text_)) == TEntryKind::Folder;
}

TString TDryRunPlatform::RealPath(const TString& path) const {
  const auto real = ResolveCaseInsensitive(Utf16ToUtf8(path), text_);
  return real ? Utf8ToUtf16(*real) : path;
}

bool TDryRunPlatform::StartProcess(const std::vector<TString>& argv, bool /*show*/) {
  std::vector<TString> real = argv;
  if (!real.empty()) real[0] = RealPath(real[0]);
  actions_.push_back({TDryRunAction::TKind::Start, std::move(real), {}, {}});
  return true;
}

std::intptr_t TDryRunPlatform::ShellExecute(TWindowHandle /*owner*/, const TString& operation,
                                            const TString& file) {
  const bool explore = operation == u"explore";
  const auto kind = explore ? TDryRunAction::TKind::Explore : TDryRunAction::TKind::Open;
  // A local path starts with "/" (or is relative); anything with a scheme is an address.
  const bool local = !file.empty() && (file[0] == u'/' || file.find(u':') == TString::npos);
  if (!local) {
    actions_.push_back({kind, {file}, {}, {}});
    return kShellSuccess;
  }
  const auto real = ResolveCaseInsensitive(Utf16ToUtf8(file), text_);
  const TEntryKind found = KindOf(real);
  actions_.push_back({kind,
                      {real ? Utf8ToUtf16(*real) : file},
                      found == TEntryKind::Missing ? file : TString(),
                      {}});
  if (found == TEntryKind::Missing) return kShellNotFound;
  return kShellSuccess;
}

int TDryRunPlatform::ShellFileOperation(const TFileOperationRequest& /*request*/) {
  constexpr int kRefused = 0x78;
  return kRefused;
}

void TDryRunPlatform::ShowError(const TString& text, const TString& caption) {
  actions_.push_back({TDryRunAction::TKind::ShowError, {}, text, caption});
}

void TDryRunPlatform::Navigate(const TString& url) {
  actions_.push_back({TDryRunAction::TKind::Navigate, {url}, {}, {}});
}

std::vector<TDryRunAction> TDryRunPlatform::TakeActions() {
  return std::exchange(actions_, {});
}

}  // namespace shell::check
