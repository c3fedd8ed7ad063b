/*
 * Answers the shell's questions about files from the real disk and records, instead of performing,
 * every action the shell would take. Find resolves a path case-insensitively, falls back to the
 * kit when one is given and caches the answer; FileExists, DirectoryExists, RealPath, IsFile and
 * Resolve all read that cache. The recording methods append to actions_, which TakeActions hands
 * over and empties.
 */
#include "tools/autorun-check/DryRunPlatform.h"

#include <sys/stat.h>

#include <utility>

#include "platform/posix/CaseInsensitivePath.h"
#include "platform/posix/GioShell.h"

namespace shell::check {

TDryRunPlatform::TDryRunPlatform(TString appDir, int codePage, std::string shellFolder)
    : appDir_(std::move(appDir)),
      appDirUtf8_(Utf16ToUtf8(appDir_)),
      shellFolder_(std::move(shellFolder)),
      text_(codePage) {}

// Kit files are looked up by the real path Find gave them; any other path lies on the disk as it
// is.
std::string TDryRunPlatform::OnDisk(const std::string& real) const {
  const auto it = inShell_.find(real);
  return it == inShell_.end() ? real : it->second;
}

// Each path is resolved at most once: the map keeps the answer, and the returned reference stays
// valid as later insertions into the unordered_map do not move its elements.
const TDryRunPlatform::TFound& TDryRunPlatform::Find(const std::string& path) const {
  auto it = found_.find(path);
  if (it != found_.end()) return it->second;
  TFound found;
  found.Real = ResolveCaseInsensitive(path, text_);
  struct stat info;
  // stat follows links, so a link to nothing fails here like an absent entry.
  if (found.Real && stat(found.Real->c_str(), &info) == 0)
    found.Folder = S_ISDIR(info.st_mode);
  else
    found.Real.reset();  // a dangling link is no entry
  // Only paths inside the folder are looked for in the kit, at the same place relative to it: e.g.
  // appDir "/d/" and kit "/k/" turn "/d/AutoPlay/x" into "/k/AutoPlay/x".
  if (!found.Real && !shellFolder_.empty() && path.starts_with(appDirUtf8_)) {
    // Not in the folder: the kit's file of that place, named as the folder will hold it.
    const auto inKit =
        ResolveCaseInsensitive(shellFolder_ + path.substr(appDirUtf8_.size()), text_);
    // A resolved name that lies outside the kit is not taken.
    if (inKit && inKit->starts_with(shellFolder_) && stat(inKit->c_str(), &info) == 0) {
      // The answer is spelled as if the file lay in the folder; inShell_ remembers where it really
      // is, for OnDisk.
      found.Real = appDirUtf8_ + inKit->substr(shellFolder_.size());
      found.Folder = S_ISDIR(info.st_mode);
      inShell_.emplace(*found.Real, *inKit);
    }
  }
  return found_.emplace(path, std::move(found)).first->second;
}

const std::optional<std::string>& TDryRunPlatform::Resolve(const std::string& path) const {
  return Find(path).Real;
}

// Unlike Find, no case-insensitive resolution: the exact bytes must name an entry, in the folder
// or at the same place in the kit.
bool TDryRunPlatform::ExistsAsSpelled(const std::string& path) const {
  auto it = spelled_.find(path);
  if (it != spelled_.end()) return it->second;
  struct stat info;
  bool exists = stat(path.c_str(), &info) == 0;
  if (!exists && !shellFolder_.empty() && path.starts_with(appDirUtf8_))
    exists = stat((shellFolder_ + path.substr(appDirUtf8_.size())).c_str(), &info) == 0;
  return spelled_.emplace(path, exists).first->second;
}

bool TDryRunPlatform::IsFile(const std::string& path) const {
  const TFound& found = Find(path);
  return found.Real && !found.Folder;
}

bool TDryRunPlatform::FileExists(const TString& path) const {
  return IsFile(Utf16ToUtf8(path));
}

bool TDryRunPlatform::DirectoryExists(const TString& path) const {
  const TFound& found = Find(Utf16ToUtf8(path));
  return found.Real && found.Folder;
}

TString TDryRunPlatform::RealPath(const TString& path) const {
  const auto& real = Resolve(Utf16ToUtf8(path));
  return real ? Utf8ToUtf16(*real) : path;
}

bool TDryRunPlatform::StartProcess(const std::vector<TString>& argv, bool /*show*/) {
  std::vector<TString> real = argv;
  // Only the program, not its arguments, gets its real spelling; an unresolved program stays as
  // given.
  if (!real.empty()) real[0] = RealPath(real[0]);
  actions_.push_back({TDryRunAction::TKind::Start, std::move(real), {}, {}});
  return true;
}

std::intptr_t TDryRunPlatform::ShellExecuteVerb(TWindowHandle /*owner*/, const TString& operation,
                                                const TString& file) {
  const bool explore = operation == u"explore";
  const auto kind = explore ? TDryRunAction::TKind::Explore : TDryRunAction::TKind::Open;
  // A local path starts with "/" (or is relative); anything with a scheme is an address.
  const bool local = !file.empty() && (file[0] == u'/' || file.find(u':') == TString::npos);
  if (!local) {
    actions_.push_back({kind, {file}, {}, {}});
    return kShellSuccess;
  }
  const auto& real = Resolve(Utf16ToUtf8(file));
  // A missing target keeps the path as given, in both Arguments and Text, and answers not found.
  actions_.push_back({kind, {real ? Utf8ToUtf16(*real) : file}, real ? TString() : file, {}});
  return real ? kShellSuccess : kShellNotFound;
}

int TDryRunPlatform::ShellFileOperation(const TFileOperationRequest& /*request*/) {
  // Every request is answered with the same refusal code, and nothing on disk changes.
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
  // The recorded list is moved out and replaced by an empty one.
  return std::exchange(actions_, {});
}

}  // namespace shell::check
