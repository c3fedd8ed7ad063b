// The path of the local file whose link was last right-clicked; empty when there is none. It
// carries the path from the link's context menu to the save command. GUI thread only.
#pragma once

#include "sysutils/SysUtils.h"

namespace shell {

extern TString SelectedObjectPath;

// The clean-up at process end: empties SelectedObjectPath and gives its memory back.
void FinalizeSelectedObjectPath();

}  // namespace shell
