#include "links/Launching.h"

#include "links/LocalPaths.h"
#include "links/ShellMessages.h"

namespace shell {

TString LauncherPath(const IPlatform& platform) {
  const TStringView relative = platform.PathStyle() == TPathStyle::Windows
                                   ? u"AutoPlay\\Programs\\TeskLauncher.exe"
                                   : u"AutoPlay/Programs/TeskLauncher.exe";
  return platform.AppDir() + TString(relative);
}

void RunWithLauncher(IPlatform& platform, IUserDialogs& dialogs, const TString& target) {
  const TString launcher = LauncherPath(platform);
  for (const TString* path : {&launcher, &target}) {
    if (!FileExistsAt(platform, *path)) {
      dialogs.ShowError(Format(kMissingFileFormat, {*path}), TString());
      return;
    }
  }
  // The target path is lower-cased from the link; the launcher gets its spelling on disk. Whether
  // the launcher could be started is not reported.
  RunProcess(platform, {launcher, platform.RealPath(target)}, true);
}

bool RunProcess(IPlatform& platform, const std::vector<TString>& argv, bool show) {
  return platform.StartProcess(argv, show);
}

}  // namespace shell
