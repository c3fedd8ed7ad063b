// The standard descriptors of a process that was started with some of them closed.
#pragma once

namespace shell {

// Opens /dev/null on each of the descriptors 0, 1 and 2 that is closed. A launcher may start the
// folder with them closed: the first file or pipe the process made would then take such a number,
// and whatever the process printed would go into it. Call it first thing in main.
void OpenClosedStandardDescriptors();

}  // namespace shell
