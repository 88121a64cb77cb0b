#pragma once

#include <cstdint>
#include <functional>

namespace platform {

class Window;

// What the window system does to one of our windows, as data: a recording of the session
// writes it down where it happens, and a replay does it again at the same place.
struct WindowInput {
  enum class Kind : std::uint8_t {
    kKeyDown,     // a: the virtual-key code, b: the key's place (virtual_keys.h)
    kKeyUp,       // a: the virtual-key code, b: the key's place
    kFocusLost,   // every held key released
    kRightClick,  // a, b: where, in the window's pixels
    kLeftClick,   // a, b: where
    kActivate,
    kResize,  // a, b: the new client width and height
    kExpose,  // the system shows the window again: it is painted anew
    kClose,   // the user asks to close it
  };
  Kind kind = Kind::kKeyDown;
  int a = 0;
  int b = 0;
};

// Sees each input the window system hands a window before the window acts on it; false drops
// it (a replay keeps the player's own keys away from the replayed game).
using WindowInputGate = std::function<bool(Window& window, const WindowInput& input)>;

// Does what the window system did: the same call on the window, past the gate.
void ApplyInput(Window& window, const WindowInput& input);

}  // namespace platform
