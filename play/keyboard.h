#pragma once

#include <cstdint>

#include "client/debug_console.h"
#include "net/link.h"
#include "platform/core/control.h"
#include "platform/core/timer.h"

namespace play {

// What the keys drive: the local avatar, the timer of its periodic reports, the link its
// reports (and E's reconnect) go through, and the debug console T shows.
struct Controls {
  net::Link link;
  platform::Shape& localAvatar;
  platform::Timer& reportTimer;
  client::DebugConsole& console;
};

// Keys arrive as Windows virtual-key codes; the modifier state that comes with them is ignored.
// W A S D set the direction flags, Shift sprints, Space dashes for one frame, T shows the
// debug console, E makes a reconnect attempt and F2 shows or hides the network graph. Every key
// release stops the periodic reports and sends one at once.
void OnKeyPressed(const Controls& controls, std::uint16_t key);
void OnKeyReleased(const Controls& controls, std::uint16_t key);

// While the avatar moves: one position report every 200 ms.
void OnReportTimer(const Controls& controls);
void SendPositionReport(const Controls& controls);

// A right-click on the local avatar hides its control for good; the frame step still draws it.
void OnLocalAvatarContextPopup(platform::Shape& local_avatar);

}  // namespace play
