#pragma once

#include <cstdint>
#include <string>

namespace client {

// The one process-wide pseudo-random generator, seeded once at start-up from a clock.
void SeedRandom(std::uint64_t seed);
// A uniform draw from 0 to range - 1.
int RandomBelow(int range);

// A fresh player name: a lower-case letter, an upper-case letter and a digit, drawn in that
// order. Nothing compares it with earlier names or with other players'.
std::u16string MakeUsername();

}  // namespace client
