/*
 * Turns speeds and held directions into whole-pixel positions for one frame, keeping no state
 * between calls. MoveLocalAvatar rounds through Moved, while GlideTowards blends through Lerp and
 * then rounds. The fraction rounded away is not carried over, so steps under half a pixel never
 * add up.
 */
#include "movement.h"

#include "protocol/rounding.h"

namespace play {

namespace {

constexpr std::int32_t kReferenceRate = 60;
constexpr std::int32_t kSprintBonus = 1;
constexpr std::int32_t kDashBonus = 100;
constexpr long double kInterpolationDivisor = 6;

std::int32_t Moved(std::int32_t coordinate, long double step) {
  return protocol::Low32(protocol::RoundHalfEven(static_cast<long double>(coordinate) + step));
}

}  // namespace

std::int32_t FrameSpeed(std::int32_t base_speed, bool sprint_held, bool dash_pending) {
  std::int32_t speed = base_speed + (sprint_held ? kSprintBonus : 0);
  if (dash_pending) speed += kDashBonus;
  return speed;
}

LocalMove MoveLocalAvatar(Position from, HeldDirections held, std::int32_t speed, std::int32_t fps) {
  // The product is taken as a 32-bit integer, the quotient in extended precision.
  const std::int32_t distance = protocol::Low32(static_cast<std::int64_t>(speed) * kReferenceRate);
  // Speed 3 at 144 frames a second gives 180 / 144 = 1.25, so 10 becomes 11.
  const long double step = fps == 0 ? 0 : static_cast<long double>(distance) / fps;
  LocalMove move{from, held.left || held.right || held.up || held.down};
  if (held.left) move.position.left = Moved(move.position.left, -step);
  // With left held too and a step of 2.5, 11 goes to 8 and then to 10, not back to 11.
  if (held.right) move.position.left = Moved(move.position.left, step);
  if (held.up) move.position.top = Moved(move.position.top, -step);
  if (held.down) move.position.top = Moved(move.position.top, step);
  return move;
}

Position GlideTowards(Position from, Position target, std::int32_t speed) {
  // Speed 3 makes t 1/18: 36 pixels away moves 2, 8 away moves none.
  const double t = static_cast<double>((1.0L / speed) / kInterpolationDivisor);
  return {protocol::Low32(protocol::RoundHalfEven(Lerp(from.left, target.left, t))),
          protocol::Low32(protocol::RoundHalfEven(Lerp(from.top, target.top, t)))};
}

double Lerp(std::int32_t a, std::int32_t b, double t) {
  const long double u = 1.0L - t;
  const long double p = u * a;
  const long double q = static_cast<long double>(b) * t;
  return static_cast<double>(p + q);
}

}  // namespace play
