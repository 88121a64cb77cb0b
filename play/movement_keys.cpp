/*
 * Looks up movements by key place and names by movement, using the enum's values as array indexes.
 */
#include "play/movement_keys.h"

namespace play {

std::optional<Movement> MovementKeys::At(std::uint16_t place) const {
  for (std::size_t i = 0; i < kMovementCount; ++i) {
    if (places_[i] == place) return static_cast<Movement>(i);
  }
  return std::nullopt;
}

std::string_view MovementName(Movement movement) {
  // Must stay in the enum's order.
  constexpr std::array<std::string_view, kMovementCount> kNames = {"up", "left", "down", "right", "sprint", "dash"};
  return kNames[static_cast<std::size_t>(movement)];
}

}  // namespace play
