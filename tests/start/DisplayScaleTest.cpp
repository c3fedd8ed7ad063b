// The scale the first step draws its start window at: the one the shell's Qt draws its windows at
// on the same display, from the X resources and Qt's own variables.
#include "start/DisplayScale.h"

#include <gtest/gtest.h>

#include <string>

namespace shell {
namespace {

// Resource DPI is divided by 96: 192 gives 2.0 and 144 gives 1.5. RoundPreferFloor rounds up only
// from a fraction of three quarters: 168/96 = 1.75 gives 2, while 160/96 ≈ 1.67 gives 1.
// QT_SCALE_FACTOR multiplies the display's scale, 2 × 1.5 = 3, and is ignored when it is not a
// number or is negative.
TEST(DisplayScaleTest, TheScaleQtDrawsAt) {
  const std::string gnome2x = "Xft.antialias:\t1\nXft.dpi:\t192\nXft.hinting:\t1\n";
  const struct {
    const char* name;
    // In the order the cases fill it: resource text, QT_FONT_DPI, QT_ENABLE_HIGHDPI_SCALING,
    // rounding policy, QT_SCALE_FACTOR; nullptr leaves a variable unset.
    TScaleSettings settings;
    double scale;
  } cases[] = {
      {"no resources, no variables", {}, 1.0},
      {"the desktop's 2x", {gnome2x}, 2.0},
      {"150 per cent, passed through unrounded", {"Xft.dpi:\t144\n"}, 1.5},
      {"the last of two lines holds", {"Xft.dpi:\t120\nXft.dpi:\t192\n"}, 2.0},
      {"a value that is no number is passed over", {"Xft.dpi:\t192\nXft.dpi:\tlarge\n"}, 2.0},
      {"Qt reads the name with a tab only", {"Xft.dpi: 192\n"}, 1.0},
      {"another resource of the same beginning", {"Xft.dpiX:\t192\n"}, 1.0},
      {"QT_FONT_DPI before the resources", {gnome2x, "144"}, 1.5},
      {"QT_ENABLE_HIGHDPI_SCALING=0 leaves the display's own out", {gnome2x, nullptr, "0"}, 1.0},
      {"QT_ENABLE_HIGHDPI_SCALING=1 keeps it", {gnome2x, nullptr, "1"}, 2.0},
      {"rounded when asked", {"Xft.dpi:\t144\n", nullptr, nullptr, "Round"}, 2.0},
      {"rounded down when asked", {"Xft.dpi:\t144\n", nullptr, nullptr, "Floor"}, 1.0},
      {"down below three quarters", {"Xft.dpi:\t160\n", nullptr, nullptr, "RoundPreferFloor"}, 1.0},
      {"up from three quarters", {"Xft.dpi:\t168\n", nullptr, nullptr, "RoundPreferFloor"}, 2.0},
      {"QT_SCALE_FACTOR alone", {{}, nullptr, nullptr, nullptr, "2"}, 2.0},
      {"QT_SCALE_FACTOR times the display's", {gnome2x, nullptr, nullptr, nullptr, "1.5"}, 3.0},
      {"a QT_SCALE_FACTOR that is no number", {gnome2x, nullptr, nullptr, nullptr, "big"}, 2.0},
      {"a QT_SCALE_FACTOR below zero", {{}, nullptr, nullptr, nullptr, "-2"}, 1.0},
  };
  for (const auto& each : cases) {
    // Labels any failure inside this iteration with the case's name.
    SCOPED_TRACE(each.name);
    // EXPECT_DOUBLE_EQ tolerates rounding within a few units in the last place, so computed
    // quotients such as 144/96 still match 1.5.
    EXPECT_DOUBLE_EQ(DisplayScale(each.settings), each.scale);
  }
}

}  // namespace
}  // namespace shell
