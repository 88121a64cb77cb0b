#pragma once

namespace ui {
class GameWindow;
}

namespace play {

// One frame: move the local avatar by speed * 60 / fps pixels per held direction, clear the
// window, draw the local avatar, then move each remote avatar a step of 1 / (6 * speed) of its
// remaining way, draw it and let waiting events run; count the frame.
void RunFrame(ui::GameWindow& form);

}  // namespace play
