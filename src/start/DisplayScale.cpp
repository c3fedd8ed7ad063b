#include "start/DisplayScale.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace shell {
namespace {

constexpr double kBaseDpi = 96;

std::string_view Trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// A positive whole number (Qt reads the resource and QT_FONT_DPI as one), or 0.
int PositiveNumber(std::string_view text) {
  text = Trimmed(text);
  if (text.empty() || text.size() > 6) return 0;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + (c - '0');
  }
  return value;
}

double Rounded(double factor, const char* policy) {
  if (policy == nullptr || std::strcmp(policy, "PassThrough") == 0) return factor;
  if (std::strcmp(policy, "Round") == 0) return std::round(factor);
  if (std::strcmp(policy, "Ceil") == 0) return std::ceil(factor);
  if (std::strcmp(policy, "Floor") == 0) return std::floor(factor);
  if (std::strcmp(policy, "RoundPreferFloor") == 0) {
    return factor - std::floor(factor) < 0.75 ? std::floor(factor) : std::ceil(factor);
  }
  return factor;  // a policy Qt does not know leaves its default
}

}  // namespace

int ResourceDpi(std::string_view resources) {
  int dpi = 0;
  while (!resources.empty()) {
    const std::size_t end = std::min(resources.find('\n'), resources.size());
    const std::string_view line = resources.substr(0, end);
    resources.remove_prefix(std::min(end + 1, resources.size()));
    // Qt takes the line as xrdb writes it, the name and a tab, and the last one that is a number.
    constexpr std::string_view kName = "Xft.dpi:\t";
    if (line.substr(0, kName.size()) != kName) continue;
    if (const int value = PositiveNumber(line.substr(kName.size())); value > 0) dpi = value;
  }
  return dpi;
}

double DisplayScale(const TScaleSettings& settings) {
  double scale = 1;
  // Qt turns the display's own scale off for a whole number that is not positive, and only then.
  bool highDpi = true;
  if (settings.HighDpiScaling != nullptr && *settings.HighDpiScaling != '\0') {
    char* end = nullptr;
    const long value = std::strtol(settings.HighDpiScaling, &end, 10);
    highDpi = *end != '\0' || value > 0;
  }
  if (highDpi) {
    int dpi = settings.FontDpi != nullptr ? PositiveNumber(settings.FontDpi) : 0;
    if (dpi == 0) dpi = ResourceDpi(settings.Resources);
    if (dpi > 0) scale = Rounded(dpi / kBaseDpi, settings.RoundingPolicy);
  }
  if (settings.ScaleFactor != nullptr && *settings.ScaleFactor != '\0') {
    char* end = nullptr;
    const double factor = std::strtod(settings.ScaleFactor, &end);
    if (end != settings.ScaleFactor && std::isfinite(factor) && factor > 0) scale *= factor;
  }
  return std::clamp(scale, 0.1, 16.0);
}

}  // namespace shell
