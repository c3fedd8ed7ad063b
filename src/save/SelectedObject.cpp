#include "save/SelectedObject.h"

namespace shell {

// Constant-initialised, so it is empty before any code of the program runs.
TString SelectedObjectPath;

void FinalizeSelectedObjectPath() {
  SelectedObjectPath.clear();
  SelectedObjectPath.shrink_to_fit();
}

}  // namespace shell
