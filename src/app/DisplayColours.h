// Whether the display shows what Qt and the engine draw: they draw in true colour only, and on a
// display with a colour palette (an 8-bit PseudoColor X server) every window of theirs stays black
// and the save dialog's text field crashes as it paints. The shell then says why and starts
// nothing.
#pragma once

#include <QString>
#include <optional>

namespace shell {

// The user's message when the display's colours cannot show the shell's windows; nothing when
// they can (true or direct colour of 15 bits or more, or a platform other than X11).
std::optional<QString> DisplayColourProblem();

}  // namespace shell
