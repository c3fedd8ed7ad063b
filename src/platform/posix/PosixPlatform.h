// The platform interface on Linux and other POSIX systems.
#pragma once

#include <string>

#include "platform/Platform.h"
#include "platform/posix/IconvText.h"
#include "platform/posix/PosixFileCopy.h"

namespace shell {

// The running executable (/proc/self/exe) as the system names it; empty when it cannot tell.
std::string NativeExecutablePath();

class TPosixPlatform : public IPlatform {
 public:
  // The ANSI code page follows the user's locale; throws EConvertError when iconv lacks it.
  TPosixPlatform();

  TString AppDir() const override;
  // The running executable (/proc/self/exe); empty when the system cannot tell.
  TString ExecutablePath() const;
  TPathStyle PathStyle() const override { return TPathStyle::Posix; }
  const ITextConversion& Text() const override { return text_; }

  bool FileExists(const TString& path) const override;
  bool DirectoryExists(const TString& path) const override;
  TString RealPath(const TString& path) const override;

  // show has no meaning here: a program's windows are the window manager's matter.
  bool StartProcess(const std::vector<TString>& argv, bool show) override;
  std::intptr_t ShellExecuteVerb(TWindowHandle owner, const TString& operation,
                                 const TString& file) override;
  // Copies with the progress window, questions and error boxes of the given interface; without
  // one, nothing is copied and the operation fails.
  int ShellFileOperation(const TFileOperationRequest& request) override;
  void SetCopyUserInterface(ICopyUserInterface* ui) { copyUi_ = ui; }

 private:
  std::string RealNativePath(const std::string& path) const;

  TIconvText text_;
  ICopyUserInterface* copyUi_ = nullptr;
};

}  // namespace shell
