#pragma once

#include <cstdint>

// The arithmetic of one frame, on plain values: how far the local avatar moves for the keys held,
// and how far a remote avatar glides towards the position the server sent. The frame step
// applies these to the window's avatars; drawing and event pumping are its business.
namespace play {

struct Position {
  std::int32_t left = 0, top = 0;
  bool operator==(const Position&) const = default;
};

struct HeldDirections {
  bool left = false, right = false, up = false, down = false;
};

// 3 at rest, 4 with Shift held, plus 100 in the one frame after Space.
std::int32_t FrameSpeed(std::int32_t base_speed, bool sprint_held, bool dash_pending);

struct LocalMove {
  Position position;
  // Some direction was held, even if rounding left the avatar where it was: the position keeps
  // being reported.
  bool anyDirection = false;
};

// Each held direction in the order left, right, up, down moves the avatar by speed * 60 / fps
// pixels, rounded to the nearest pixel with halves to the even one; right works on left's
// result and down on up's. A rate of 0 (no frame in the last second) moves nothing.
LocalMove MoveLocalAvatar(Position from, HeldDirections held, std::int32_t speed, std::int32_t fps);

// One step of 1 / (6 * speed) of the remaining way, rounded per coordinate with halves to even:
// a remote avatar comes to rest a few pixels short of its target, and never reaches it.
Position GlideTowards(Position from, Position target, std::int32_t speed);

// (1 - t) * a + t * b in extended precision, rounded to a double.
double Lerp(std::int32_t a, std::int32_t b, double t);

}  // namespace play
