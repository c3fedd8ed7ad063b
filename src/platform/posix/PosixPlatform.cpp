/*
 * Implements the platform interface on POSIX. Paths arrive as UTF-16 TString, are converted to
 * UTF-8, and are resolved case-insensitively with the text converter made from the user's ANSI
 * code page before the file system is asked. The existence checks, process start and shell verbs
 * all go through this resolution; where nothing matches, they keep the given path or report it as
 * absent. ShellFileOperation fails unless SetCopyUserInterface was called first with an interface.
 */
#include "platform/posix/PosixPlatform.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/posix/CaseInsensitivePath.h"
#include "platform/posix/GioShell.h"
#include "platform/posix/ProcessStart.h"

namespace shell {

std::string NativeExecutablePath() {
  std::string buffer(256, '\0');
  for (;;) {
    // readlink does not NUL-terminate and silently truncates, so a result that fills the whole
    // buffer may be cut short.
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length < 0) return {};
    if (static_cast<size_t>(length) < buffer.size()) return buffer.substr(0, length);
    // A full buffer is retried at twice the size (256, then 512, and so on) until the link fits
    // with room to spare.
    buffer.resize(buffer.size() * 2);
  }
}

namespace {

enum class TEntryKind { Missing, File, Folder };

TEntryKind KindOf(const std::string& path) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0) return TEntryKind::Missing;
  return S_ISDIR(info.st_mode) ? TEntryKind::Folder : TEntryKind::File;
}

}  // namespace

TPosixPlatform::TPosixPlatform() : text_(UserAnsiCodePage()) {}

TString TPosixPlatform::ExecutablePath() const {
  return Utf8ToUtf16(NativeExecutablePath());
}

TString TPosixPlatform::AppDir() const {
  const TString executable = ExecutablePath();
  // rfind gives npos when there is no slash, and npos + 1 wraps to 0, giving an empty folder. For
  // "/opt/app/run" the result is "/opt/app/".
  return executable.substr(0, executable.rfind(u'/') + 1);
}

std::string TPosixPlatform::RealNativePath(const std::string& path) const {
  return ResolveCaseInsensitive(path, text_).value_or(path);
}

bool TPosixPlatform::FileExists(const TString& path) const {
  const auto real = ResolveCaseInsensitive(Utf16ToUtf8(path), text_);
  // A path that does not resolve counts as absent, not as a file.
  return real && KindOf(*real) == TEntryKind::File;
}

bool TPosixPlatform::DirectoryExists(const TString& path) const {
  const auto real = ResolveCaseInsensitive(Utf16ToUtf8(path), text_);
  return real && KindOf(*real) == TEntryKind::Folder;
}

TString TPosixPlatform::RealPath(const TString& path) const {
  const auto real = ResolveCaseInsensitive(Utf16ToUtf8(path), text_);
  return real ? Utf8ToUtf16(*real) : path;
}

bool TPosixPlatform::StartProcess(const std::vector<TString>& argv, bool /*show*/) {
  if (argv.empty()) return false;
  std::vector<std::string> args;
  args.reserve(argv.size());
  for (const TString& arg : argv) args.push_back(Utf16ToUtf8(arg));
  // Only the program path is resolved case-insensitively; the arguments are passed as given.
  args[0] = RealNativePath(args[0]);
  return StartDetached(args) == 0;
}

std::intptr_t TPosixPlatform::ShellExecuteVerb(TWindowHandle /*owner*/, const TString& operation,
                                               const TString& file) {
  const std::string target = Utf16ToUtf8(file);
  // A NUL inside the UTF-8 path would cut the name short in C calls, so such a path is reported as
  // not found.
  if (target.find('\0') != std::string::npos) return kShellNotFound;
  return GioShellExecute(ShellVerbOf(Utf16ToUtf8(operation)), target,
                         [this](const std::string& path) { return RealNativePath(path); });
}

int TPosixPlatform::ShellFileOperation(const TFileOperationRequest& request) {
  constexpr int kNoUserInterface = 0x78;
  if (copyUi_ == nullptr) return kNoUserInterface;
  return PosixFileOperation(request, *copyUi_,
                            [this](const TString& path) { return RealPath(path); });
}

}  // namespace shell
