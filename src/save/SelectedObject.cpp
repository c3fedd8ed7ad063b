#include "save/SelectedObject.h"

#include "sysutils/Assert.h"

namespace shell {

// Constant-initialised, so it is empty before any code of the program runs.
TString SelectedObjectPath;

void FinalizeSelectedObjectPath() {
  SHELL_ASSERT(OnMainThread(), "SelectedObjectPath is used on the GUI thread only");
  SelectedObjectPath.clear();
  SelectedObjectPath.shrink_to_fit();
}

}  // namespace shell
