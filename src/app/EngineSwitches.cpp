/*
 * Removes each of the engine's switch variables from the process environment.
 */
#include "app/EngineSwitches.h"

#include <QtGlobal>

namespace shell {

void ClearEngineSwitchVariables() {
  for (const char* name : kEngineSwitchVariables) qunsetenv(name);
}

}  // namespace shell
