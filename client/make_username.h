#pragma once

#include <random>
#include <string>

namespace client {

// A fresh player name: a lower-case letter, an upper-case letter and a digit, drawn in that
// order from `random`, the client's one generator (seeded by the program from a clock).
// Nothing compares it with earlier names or with other players'.
std::u16string MakeUsername(std::mt19937_64& random);

}  // namespace client
