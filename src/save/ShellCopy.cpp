/*
 * Fills one file-operation request from the sources, the destination and the two flags, and hands
 * it to the platform, giving back its result code.
 */
#include "save/ShellCopy.h"

#include "save/FileList.h"

namespace shell {

int ShellCopyFiles(IPlatform& platform, TWindowHandle owner, const std::vector<TString>& sources,
                   const TString& destination, bool move, bool renameOnCollision) {
  TBuffer from;
  MakeFileList(sources, from);
  const TString to = destination + TString(2, u'\0');

  TFileOperationRequest request;
  request.Owner = owner;
  request.Function = move ? TFileOperation::Move : TFileOperation::Copy;
  // From and To point into the local buffers from and to, so both must stay alive until
  // ShellFileOperation has returned.
  request.From = from.Data();
  request.To = to.c_str();
  request.Flags = renameOnCollision ? kRenameOnCollision : 0;
  return platform.ShellFileOperation(request);
}

}  // namespace shell
