// The platform interface on Linux and other POSIX systems.
#pragma once

#include "platform/Platform.h"
#include "platform/posix/IconvText.h"

namespace shell {

class TPosixPlatform : public IPlatform {
 public:
  // The ANSI code page follows the user's locale; throws EConvertError when iconv lacks it.
  TPosixPlatform();

  TString AppDir() const override;
  TPathStyle PathStyle() const override { return TPathStyle::Posix; }
  const ITextConversion& Text() const override { return text_; }

  bool FileExists(const TString& path) const override;
  bool DirectoryExists(const TString& path) const override;
  TString RealPath(const TString& path) const override;

  // show has no meaning here: a program's windows are the window manager's matter.
  bool StartProcess(const std::vector<TString>& argv, bool show) override;
  std::intptr_t ShellExecute(TWindowHandle owner, const TString& operation,
                             const TString& file) override;
  int ShellFileOperation(const TFileOperationRequest& request) override;

 private:
  std::string RealNativePath(const std::string& path) const;

  TIconvText text_;
};

}  // namespace shell
