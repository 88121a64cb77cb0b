#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/core/virtual_keys.h"

namespace play {

// What a movement key does while it is held (Space's dash: once per key-down).
enum class Movement : std::uint8_t { kUp, kLeft, kDown, kRight, kSprint, kDash };
inline constexpr std::size_t kMovementCount = 6;

// The key of each movement, by its place on the keyboard (platform/core/virtual_keys.h): the
// player's layout does not move them, so W, A, S and D lie under the same fingers on AZERTY,
// QWERTZ, Dvorak and Colemak. The defaults are the places of W, A, S, D, Shift and Space; the
// player may bind others (key_bindings.h). No two movements share a key.
class MovementKeys {
 public:
  std::uint16_t Place(Movement movement) const { return places_[static_cast<std::size_t>(movement)]; }
  void Bind(Movement movement, std::uint16_t place) { places_[static_cast<std::size_t>(movement)] = place; }
  // The movement the key at `place` drives, if any.
  std::optional<Movement> At(std::uint16_t place) const;

  bool operator==(const MovementKeys&) const = default;

 private:
  std::array<std::uint16_t, kMovementCount> places_ = {'W', 'A', 'S', 'D', platform::kVkShift, platform::kVkSpace};
};

// The movement's name in the key settings file: "up", "left", "down", "right", "sprint", "dash".
std::string_view MovementName(Movement movement);

}  // namespace play
