// The scale at which the shell's Qt draws its windows on an X display, worked out as Qt does it,
// so that the first step's start window is the size of the shell's own at that scale: the X
// resources' Xft.dpi (or QT_FONT_DPI) over 96 dots per inch, rounded as
// QT_SCALE_FACTOR_ROUNDING_POLICY says (not at all unless told), unless QT_ENABLE_HIGHDPI_SCALING
// is 0; times QT_SCALE_FACTOR. GDK_SCALE is the GTK toolkit's own and left out, as Qt leaves it
// out.
#pragma once

#include <string_view>

namespace shell {

struct TScaleSettings {
  std::string_view Resources;            // the root window's RESOURCE_MANAGER text; empty when none
  const char* FontDpi = nullptr;         // QT_FONT_DPI, or null
  const char* HighDpiScaling = nullptr;  // QT_ENABLE_HIGHDPI_SCALING, or null
  const char* RoundingPolicy = nullptr;  // QT_SCALE_FACTOR_ROUNDING_POLICY, or null
  const char* ScaleFactor = nullptr;     // QT_SCALE_FACTOR, or null
};

// The scale, 1 for a display at 96 dots per inch; never below a tenth, however odd the settings.
double DisplayScale(const TScaleSettings& settings);

// The Xft.dpi value of a RESOURCE_MANAGER text ("Xft.dpi:<tab>192" lines), or 0 when it has none
// that is a number.
int ResourceDpi(std::string_view resources);

}  // namespace shell
