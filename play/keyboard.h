#pragma once

#include <cstdint>

namespace ui {
class GameWindow;
}

namespace play {

// Keys arrive as Windows virtual-key codes; the modifier state that comes with them is ignored.
// W A S D set the direction flags, Shift sprints, Space dashes for one frame, T shows the
// debug console and E makes a reconnect attempt. Every key release stops the periodic reports
// and sends one at once.
void OnKeyPressed(ui::GameWindow& form, std::uint16_t& key);
void OnKeyReleased(ui::GameWindow& form, std::uint16_t& key);

// While the avatar moves: one position report every 200 ms.
void OnReportTimer(ui::GameWindow& form);
void SendPositionReport(ui::GameWindow& form);

// A right-click on the local avatar hides its control for good; the frame step still draws it.
void OnLocalAvatarContextPopup(ui::GameWindow& form);

}  // namespace play
