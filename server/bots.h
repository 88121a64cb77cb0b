#pragma once

// Simulated players, so that one person alone can watch remote avatars move.
#include <chrono>
#include <cstdint>
#include <string>

#include "server/player.h"

namespace server {

// The game window's client area is 635 x 299 and an avatar 65 x 65, so a bot's left edge stays
// in 0..570 and its top edge in 0..234.
inline constexpr std::int32_t kBotMaxX = 635 - 65;
inline constexpr std::int32_t kBotMaxY = 299 - 65;

// Beyond this the bots alone would swamp a client that takes one line per frame.
inline constexpr int kMaxBots = 100;

// A name of the form real clients make: a lower-case letter, an upper-case letter and a digit.
// Bots 0 to kMaxBots - 1 all get different names.
std::u16string BotName(int index);

// Where bot `index` stands `elapsed` after the bots started: a point on a Lissajous curve that
// spans the window, each bot with its own periods and phases so that they do not move in step.
Position BotPositionAt(int index, std::chrono::milliseconds elapsed);

}  // namespace server
