// The platform that autorun-check runs the shell's own link decisions over: it answers the
// existence and spelling questions from the real file system, as the shell's POSIX layer does,
// and writes down instead of doing everything that would start a program, open a file or folder,
// show a message or load a page.
#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "links/Navigation.h"
#include "platform/Platform.h"
#include "platform/UserDialogs.h"
#include "tools/autorun-check/RememberedText.h"

namespace shell::check {

// One thing the shell would have done.
struct TDryRunAction {
  enum class TKind { Start, Open, Explore, ShowError, Navigate };
  TKind Kind;
  std::vector<TString> Arguments;  // Start: the argument vector; Open, Explore, Navigate: one item
  TString Text;                    // ShowError: the message; Open of a missing file: the path
  TString Caption;                 // ShowError only
};

class TDryRunPlatform : public IPlatform, public IUserDialogs, public INavigationHost {
 public:
  // appDir is the distribution folder, ending in "/". With shellFolder (a kit, ending in "/"),
  // what the folder lacks is looked for in the kit as well, as if the kit's files lay in the
  // folder: an author's folder with the shell's files in place, as a disc will hold them.
  TDryRunPlatform(TString appDir, int codePage, std::string shellFolder = {});

  TString AppDir() const override { return appDir_; }
  TPathStyle PathStyle() const override { return TPathStyle::Posix; }
  const ITextConversion& Text() const override { return text_; }
  bool FileExists(const TString& path) const override;
  bool DirectoryExists(const TString& path) const override;
  TString RealPath(const TString& path) const override;

  // Records the argument vector (the program's real path as the launcher would get it) and
  // answers that it was executed.
  bool StartProcess(const std::vector<TString>& argv, bool show) override;
  // Records the operation with the real path; answers as the desktop would for the file's
  // existence: not found (2) for a missing file or folder, success otherwise. Web addresses
  // always succeed.
  std::intptr_t ShellExecuteVerb(TWindowHandle owner, const TString& operation,
                                 const TString& file) override;
  // The link decisions never copy; a copy is refused.
  int ShellFileOperation(const TFileOperationRequest& request) override;

  void ShowError(const TString& text, const TString& caption) override;

  TWindowHandle OwnerWindow() const override { return 0; }
  void Navigate(const TString& url) override;

  // What was recorded since the last call, in order.
  std::vector<TDryRunAction> TakeActions();

  // The real spelling of a path (UTF-8) as the shell's POSIX layer finds it, or nothing. The
  // answers are kept: a check asks about the same places again and again.
  const std::optional<std::string>& Resolve(const std::string& path) const;
  // True when an entry exists at the path exactly as spelled.
  bool ExistsAsSpelled(const std::string& path) const;
  // True when the path resolves to a file (not a folder).
  bool IsFile(const std::string& path) const;
  // Where a real path (as Resolve gives it) lies on the disk: in the kit for the kit's files.
  std::string OnDisk(const std::string& real) const;

 private:
  struct TFound {
    std::optional<std::string> Real;
    bool Folder = false;
  };
  const TFound& Find(const std::string& path) const;

  TString appDir_;
  std::string appDirUtf8_;
  std::string shellFolder_;
  mutable std::unordered_map<std::string, std::string> inShell_;  // real path -> in the kit
  TRememberedText text_;
  std::vector<TDryRunAction> actions_;
  mutable std::unordered_map<std::string, TFound> found_;
  mutable std::unordered_map<std::string, bool> spelled_;
};

}  // namespace shell::check
