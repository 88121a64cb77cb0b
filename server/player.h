#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace server {

struct Position {
  std::int32_t x = 0;
  std::int32_t y = 0;
  friend bool operator==(const Position&, const Position&) = default;
};

// One entry of the server's roster: a client that has said its name, or a bot.
struct Player {
  std::u16string name;
  // Unknown until the first position report: a client reports only once it moves.
  std::optional<Position> position;
};

}  // namespace server
