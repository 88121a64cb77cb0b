#include "server/bots.h"

#include <cmath>
#include <numbers>

namespace server {
namespace {

constexpr int kNameCount = 26 * 26 * 10;
// Stepping through the names by a number prime to their count visits each name once, and makes
// neighbouring bots look unrelated (qH7, cT2, ...) rather than aA0, bA0, ...
constexpr int kNameStride = 1009;
constexpr int kNameOffset = 4321;

// sin() is in -1..1, so centre + centre * sin() stays in 0..2 * centre.
std::int32_t Swing(double max, double period_seconds, double phase, double seconds) {
  double centre = max / 2;
  double angle = 2 * std::numbers::pi * seconds / period_seconds + phase;
  return static_cast<std::int32_t>(std::lround(centre + centre * std::sin(angle)));
}

}  // namespace

std::u16string BotName(int index) {
  int n = static_cast<int>((static_cast<long long>(index) * kNameStride + kNameOffset) % kNameCount);
  std::u16string name;
  name += static_cast<char16_t>(u'a' + n % 26);
  name += static_cast<char16_t>(u'A' + n / 26 % 26);
  name += static_cast<char16_t>(u'0' + n / 676);
  return name;
}

Position BotPositionAt(int index, std::chrono::milliseconds elapsed) {
  double seconds = std::chrono::duration<double>(elapsed).count();
  // Periods of 9 to 12 s across and 6 to 8 s down keep the speed under 200 px/s, a glide of at
  // most 40 px between two reports; the golden angle spreads the phases evenly.
  constexpr double kGoldenAngle = 2.399963229728653;
  double x_period = 9.0 + index % 4;
  double y_period = 6.0 + index % 3;
  return Position{
      Swing(kBotMaxX, x_period, index * kGoldenAngle, seconds),
      Swing(kBotMaxY, y_period, index * kGoldenAngle * 0.5 + 1.0, seconds),
  };
}

}  // namespace server
