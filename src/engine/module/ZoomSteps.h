// The zoom factors that Ctrl+plus and Ctrl+minus step through, as a browser's user knows them; a
// factor in between (Ctrl+wheel leaves any) steps to the next one in that direction.
#pragma once

namespace shell::engine {

inline constexpr double kDefaultZoom = 1.0;

// The next factor above current; the largest when current is at or above it.
double ZoomInStep(double current);
// The next factor below current; the smallest when current is at or below it.
double ZoomOutStep(double current);

}  // namespace shell::engine
