// Starting a program detached from the shell: no shell in between, nothing left to wait for.
#pragma once

#include <string>
#include <vector>

namespace shell {

// Executes the program argv[0] (a path; relative ones against the current folder, no PATH search)
// with the arguments argv, in a new session, with default signal handling and none of the shell's
// descriptors beyond stdin, stdout and stderr, in the user's environment (TakenUserEnvironment,
// where the shell took it, else the process's own). The program runs as a grandchild: the
// intermediate child ends at once and is reaped here, so no zombie stays and nothing waits for the
// program. Gives 0 when the program was executed, else the errno that prevented it. (GLib's
// g_spawn_async would do the same, but it hands a file that exec refuses as no program to /bin/sh,
// which would run any text file of the content that has its execute bit as a script.)
int StartDetached(const std::vector<std::string>& argv);

}  // namespace shell
