#pragma once

#include <cstdint>
#include <functional>

#include "client/debug_console.h"
#include "net/link.h"
#include "platform/core/control.h"
#include "platform/core/timer.h"
#include "platform/core/window.h"
#include "play/movement_keys.h"

namespace play {

// What the keys drive: the game window (F11 puts it on the whole screen), the local avatar,
// the timer of its periodic reports, the link its reports (and E's reconnect) go through, the
// debug console T shows and F12's screenshot; and which keys move.
struct Controls {
  platform::Window& window;
  net::Link link;
  platform::Shape& localAvatar;
  platform::Timer& reportTimer;
  client::DebugConsole& console;
  const MovementKeys& movementKeys;
  // F12: saves what the game window shows.
  std::function<void()> saveScreenshot;
};

// Keys arrive as Windows virtual-key codes with their places on the keyboard
// (platform/core/virtual_keys.h); the modifier state that comes with them is ignored.
// The movement keys go by place (W A S D set the direction flags, Shift sprints, Space dashes
// for one frame, unless the player bound others); the keys that name a command go by code, so
// they are where the player's layout has their letter: T shows the debug console, E makes a
// reconnect attempt, F2 shows or hides the network graph, F11 (or Enter with Alt held) puts
// the window on the whole screen and back and F12 saves a screenshot (at its first key-down, not
// its auto-repeat). A key that moves does nothing
// else: on Dvorak the key where US keyboards have D types E, and it moves right. Every key
// release stops the periodic reports and sends one at once.
void OnKeyPressed(const Controls& controls, std::uint16_t key, std::uint16_t place);
void OnKeyReleased(const Controls& controls, std::uint16_t key, std::uint16_t place);

// While the avatar moves: one position report every 200 ms.
void OnReportTimer(const Controls& controls);
void SendPositionReport(const Controls& controls);

// A right-click on the local avatar hides its control for good; the frame step still draws it.
void OnLocalAvatarContextPopup(platform::Shape& local_avatar);

}  // namespace play
