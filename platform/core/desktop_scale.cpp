/*
 * Turns a desktop's font resolution into an enlargement factor and limits window sizes to what
 * fits a screen at such a factor. The factor read from the resources passes through the same clamp
 * as a requested one. The size bound divides by its scale, which must be above zero, as a clamped
 * one is.
 */
#include "platform/core/desktop_scale.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace platform {
namespace {

constexpr double kBaseDpi = 96;

std::string_view Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

}  // namespace

double ScaleFromXResources(std::string_view resources) {
  // One "name: value" per line; a later line for the same name wins, as in xrdb.
  double dpi = 0;
  while (!resources.empty()) {
    const auto end = resources.find('\n');
    const std::string_view line = resources.substr(0, end);
    // Moves on before the line is judged, so the continue below cannot loop on it forever.
    resources = end == std::string_view::npos ? std::string_view{} : resources.substr(end + 1);
    const auto colon = line.find(':');
    if (colon == std::string_view::npos || Trimmed(line.substr(0, colon)) != "Xft.dpi") continue;
    const std::string_view value = Trimmed(line.substr(colon + 1));
    double parsed = 0;
    const auto [rest, error] = std::from_chars(value.data(), value.data() + value.size(), parsed);
    // The whole value must be a number: "120x" leaves an earlier setting in force. from_chars also
    // accepts "inf" and "nan", hence the finiteness test.
    if (error == std::errc() && rest == value.data() + value.size() && std::isfinite(parsed)) dpi = parsed;
  }
  // 144 gives 1.5; 72, or no setting, gives 1.
  return ClampScale(std::max(dpi / kBaseDpi, 1.0));
}

double ClampScale(double scale) { return std::isfinite(scale) ? std::clamp(scale, kMinScale, kMaxScale) : 1.0; }

WindowPlace BoundedToScreen(const WindowPlace& place, int screen_width, int screen_height, int most_window,
                            double scale) {
  // Rounded down, so that the side enlarged again is never past the bound.
  const auto most = [&](int screen) {
    // 1000 pixels at 1.5 allow 666.
    return std::max(static_cast<int>(std::floor(std::min(screen, most_window) / scale)), 1);
  };
  WindowPlace bounded = place;
  bounded.clientWidth = std::min(place.clientWidth, most(screen_width));
  bounded.clientHeight = std::min(place.clientHeight, most(screen_height));
  return bounded;
}

}  // namespace platform
