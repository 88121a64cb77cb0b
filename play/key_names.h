#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace play {

// The names the key settings file gives places on the keyboard, each the key a US keyboard has
// there: the letters and digits, Space, Shift, Ctrl, Alt, Tab, the arrows Up, Down, Left and
// Right, F1 to F12, and the punctuation keys by name or by their character (Comma or ",").
// Case does not matter.

// The place (platform/core/virtual_keys.h) of the key with that name; none for a name the
// table does not hold.
std::optional<std::uint16_t> KeyPlaceNamed(std::string_view name);

// The name a message shows for a place: the table's first name for it, or the code in hex.
std::string KeyPlaceName(std::uint16_t place);

}  // namespace play
