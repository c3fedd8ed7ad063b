// The user's environment, as the programs that the shell starts get it. The folder's own processes
// (its start, the shell, the engine's helpers) must load the folder's libraries: a LD_LIBRARY_PATH
// or LD_PRELOAD that names another Qt (a Qt SDK, conda) would come before the folder's RUNPATHs.
// So the start sets them aside under private names and clears them, and the shell gives them back
// to the programs and documents it starts, with the rest of the environment it was started with.
#pragma once

#include <string>
#include <vector>

namespace shell {

// The variables that the folder's processes run without.
inline constexpr const char* kSetAsideVariables[] = {"LD_LIBRARY_PATH", "LD_PRELOAD"};
// Set ("1") once they are set aside; each one the user had is then kept under its name with
// this prefix (AUTORUN_USER_LD_LIBRARY_PATH), also when empty.
inline constexpr const char* kSetAsideDoneVariable = "AUTORUN_USER_ENVIRONMENT_SAVED";
inline constexpr const char* kSetAsidePrefix = "AUTORUN_USER_";

// Sets the variables aside and clears them, unless an earlier step of the start has done so
// (autorun.sh does the same in the shell's language). Before any thread is started.
void SetAsideLibraryVariables();

// The environment that environ holds, with the variables set aside given back under their own
// names, and without the private ones. Pure, for the shell and the tests.
std::vector<std::string> UserEnvironmentOf(const char* const* environment);

// Takes the user's environment (UserEnvironmentOf the process's own, at this moment: before the
// shell sets any variable of its own) for the programs it starts, and takes the private
// variables out of the shell's environment. Before any thread is started.
void TakeUserEnvironment();

// What TakeUserEnvironment took; nullptr before it (a program started then inherits the
// process's own environment).
const std::vector<std::string>* TakenUserEnvironment();

}  // namespace shell
