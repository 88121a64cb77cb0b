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

// A bound on the load one command line can make. From 12 bots on, the bots alone send as many
// lines as a client that takes one line per frame can take; the cap is higher so that
// scripts/lag-bench.sh can measure how far behind such a client falls.
inline constexpr int kMaxBots = 500;

// A name of the form real clients make: a lower-case letter, an upper-case letter and a digit.
// Bots 0 to kMaxBots - 1 all get different names.
std::u16string BotName(int index);

// Where bot `index` stands `elapsed` after the bots started: a point on a Lissajous curve that
// spans the window, each bot with its own periods and phases so that they do not move in step.
Position BotPositionAt(int index, std::chrono::milliseconds elapsed);

}  // namespace server
