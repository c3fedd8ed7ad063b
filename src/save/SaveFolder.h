// The folder in which the save dialog first opens. Started from a disc, the process's working
// folder is the disc's, where no save can succeed; the dialog opens where a desktop user expects
// instead: the folder of the last save in this run, else the user's Downloads folder, else
// Documents, else the home folder, and never on the medium that the shell runs from.
#pragma once

#include <functional>

#include "platform/Platform.h"
#include "sysutils/SysUtils.h"

namespace shell {

struct TSaveFolderPlaces {
  TString LastUsed = {};   // the folder of the last confirmed save of this run; empty when none
  TString Downloads = {};  // the user's download folder (the XDG user dirs); empty when unknown
  TString Documents = {};  // the user's documents folder; empty when unknown
  TString Home = {};
  TString Medium = {};  // the folder that the shell runs from
};

// The first of LastUsed, Downloads, Documents and Home that is an existing folder and is neither
// the medium's folder nor inside it. (A folder that holds the medium is allowed: the home folder
// holds the copy of a disc that a user runs from there.) Empty when none is.
TString FirstSaveFolder(const TSaveFolderPlaces& places, TPathStyle style,
                        const std::function<bool(const TString& folder)>& isFolder);

// The folder part of a chosen file's path: everything before its last separator ("/"; "\" and
// ":" too in the Windows style); empty when the path has none.
TString FolderOfChosenFile(TStringView path, TPathStyle style);

}  // namespace shell
