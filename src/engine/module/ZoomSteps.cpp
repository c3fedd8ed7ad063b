#include "engine/module/ZoomSteps.h"

#include <array>

namespace shell::engine {

namespace {

// Within the engine's own range, 0.25 to 5.
constexpr std::array kSteps{0.25, 1.0 / 3, 0.5,  2.0 / 3, 0.75, 0.8, 0.9, 1.0, 1.1,
                            1.25, 1.5,     1.75, 2.0,     2.5,  3.0, 4.0, 5.0};
// The engine hands a factor back rounded; anything this close to a step is that step.
constexpr double kSameFactor = 0.005;

}  // namespace

double ZoomInStep(double current) {
  for (const double step : kSteps)
    if (step > current + kSameFactor) return step;
  return kSteps.back();
}

double ZoomOutStep(double current) {
  for (auto step = kSteps.rbegin(); step != kSteps.rend(); ++step)
    if (*step < current - kSameFactor) return *step;
  return kSteps.front();
}

}  // namespace shell::engine
