/*
 * Implements the platform on Windows through wide-character Win32 calls. Each path or argument is
 * checked by HoldsNul before Windows sees it, so a text with an embedded NUL reads as missing or
 * failed instead of being cut short. ModuleFileName feeds AppDir, QuotedCommandLine feeds
 * StartProcess, and a file operation request is mapped field by field onto SHFILEOPSTRUCTW.
 */
#include "platform/win32/Win32Platform.h"

#include "platform/CopyUserInterface.h"
#include "platform/win32/Win32Api.h"

namespace shell {

// The shell's own constants go to and come from SHFileOperationW without translation, so they must
// equal Windows's values.
static_assert(kRenameOnCollision == FOF_RENAMEONCOLLISION);
static_assert(kCopyCancelled == ERROR_CANCELLED);

namespace {

// The cast relies on char16_t and wchar_t both being 16-bit UTF-16 units on Windows.
const wchar_t* Wide(const TString& text) {
  return reinterpret_cast<const wchar_t*>(text.c_str());
}

// A text that holds a NUL would reach Windows cut short at it, naming something else.
bool HoldsNul(const TString& text) {
  return text.find(u'\0') != TString::npos;
}

DWORD AttributesOf(const TString& path) {
  // INVALID_FILE_ATTRIBUTES makes both FileExists and DirectoryExists answer false.
  return HoldsNul(path) ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(Wide(path));
}

}  // namespace

TString ModuleFileName(void* module) {
  // A path may be longer than MAX_PATH; a buffer that is too small comes back filled to its end.
  TString buffer(MAX_PATH, u'\0');
  for (;;) {
    const DWORD size = static_cast<DWORD>(buffer.size());
    const DWORD length = GetModuleFileNameW(static_cast<HMODULE>(module),
                                            reinterpret_cast<wchar_t*>(buffer.data()), size);
    if (length == 0) return {};
    // A length equal to the buffer size means the path was cut off, so the buffer doubles: 260,
    // then 520, then 1040, until the whole path fits.
    if (length < size) return buffer.substr(0, length);
    buffer.resize(buffer.size() * 2);
  }
}

TString QuotedCommandLine(const std::vector<TString>& argv) {
  TString line;
  for (const TString& arg : argv) {
    if (!line.empty()) line += u' ';
    line += u'"' + arg + u'"';
  }
  return line;
}

TString TWin32Platform::AppDir() const {
  const TString executable = ExecutablePath();
  // With no separator, npos + 1 wraps to 0 and the result is empty; "C:\App\shell.exe" gives
  // "C:\App\".
  return executable.substr(0, executable.find_last_of(u"\\/") + 1);
}

bool TWin32Platform::FileExists(const TString& path) const {
  const DWORD attributes = AttributesOf(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool TWin32Platform::DirectoryExists(const TString& path) const {
  const DWORD attributes = AttributesOf(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool TWin32Platform::StartProcess(const std::vector<TString>& argv, bool show) {
  if (argv.empty()) return false;
  for (const TString& arg : argv)
    if (HoldsNul(arg)) return false;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  // SW_SHOW and SW_HIDE take effect only because STARTF_USESHOWWINDOW is set.
  startup.wShowWindow = show ? SW_SHOW : SW_HIDE;
  PROCESS_INFORMATION process{};
  // CreateProcessW may write into its command line: it gets a copy of its own.
  TString commandLine = QuotedCommandLine(argv);
  if (!CreateProcessW(nullptr, reinterpret_cast<wchar_t*>(commandLine.data()), nullptr, nullptr,
                      FALSE, 0, nullptr, nullptr, &startup, &process))
    return false;
  // Both handles are closed at once, so the shell neither waits for the child nor reads its exit
  // code; the child keeps running.
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return true;
}

std::intptr_t TWin32Platform::ShellExecuteVerb(TWindowHandle owner, const TString& operation,
                                               const TString& file) {
  // ShellExecuteW reports failure as a value of 32 or less, so ERROR_FILE_NOT_FOUND (2) reads to
  // the caller as the same kind of failure.
  if (HoldsNul(operation) || HoldsNul(file)) return ERROR_FILE_NOT_FOUND;
  const HINSTANCE result = ShellExecuteW(reinterpret_cast<HWND>(owner), Wide(operation), Wide(file),
                                         nullptr, nullptr, SW_SHOWNORMAL);
  return reinterpret_cast<std::intptr_t>(result);
}

int TWin32Platform::ShellFileOperation(const TFileOperationRequest& request) {
  SHFILEOPSTRUCTW operation{};
  operation.hwnd = reinterpret_cast<HWND>(request.Owner);
  // Any function other than Move is a copy.
  operation.wFunc = request.Function == TFileOperation::Move ? FO_MOVE : FO_COPY;
  // pFrom and pTo must each be a list closed by an extra NUL, as MakeFileList builds it.
  operation.pFrom = reinterpret_cast<const wchar_t*>(request.From);
  operation.pTo = reinterpret_cast<const wchar_t*>(request.To);
  operation.fFlags = static_cast<FILEOP_FLAGS>(request.Flags);
  operation.fAnyOperationsAborted = FALSE;
  operation.hNameMappings = nullptr;
  operation.lpszProgressTitle = nullptr;
  // The result comes back raw; the caller can compare it with kCopyCancelled.
  return SHFileOperationW(&operation);
}

}  // namespace shell
