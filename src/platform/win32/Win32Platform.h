// The platform interface on Windows: the system's own calls, which already do what the POSIX layer
// writes by hand (case-insensitive names, file associations, the copy's questions, code pages).
#pragma once

#include "platform/Platform.h"
#include "platform/win32/Win32Text.h"

namespace shell {

// The full path of a loaded module, nullptr for the running executable (GetModuleFileNameW,
// however long the path is); empty when Windows cannot tell.
TString ModuleFileName(void* module);
inline TString ExecutablePath() {
  return ModuleFileName(nullptr);
}

// The command line that starts argv[0] with the other arguments: each argument in double quotes,
// one space between them; for the launcher and its target "\"%s\" \"%s\"".
TString QuotedCommandLine(const std::vector<TString>& argv);

class TWin32Platform : public IPlatform {
 public:
  // The folder of ExecutablePath(), ending in "\".
  TString AppDir() const override;
  TPathStyle PathStyle() const override { return TPathStyle::Windows; }
  // The system's ANSI code page (CP_ACP).
  const ITextConversion& Text() const override { return text_; }

  // GetFileAttributesW: a file is an entry without the folder attribute.
  bool FileExists(const TString& path) const override;
  bool DirectoryExists(const TString& path) const override;
  // Windows finds names in any case: the path as it is.
  TString RealPath(const TString& path) const override { return path; }

  // CreateProcessW of QuotedCommandLine(argv), with no application name, no inherited handles,
  // the shell's environment and folder, shown or hidden; both handles closed at once.
  bool StartProcess(const std::vector<TString>& argv, bool show) override;
  // ShellExecuteW with SW_SHOWNORMAL; its result as it is.
  std::intptr_t ShellExecuteVerb(TWindowHandle owner, const TString& operation,
                                 const TString& file) override;
  // SHFileOperationW with Windows's own progress, questions and error messages.
  int ShellFileOperation(const TFileOperationRequest& request) override;

 private:
  TWin32Text text_;
};

}  // namespace shell
