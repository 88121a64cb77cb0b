#pragma once

#include "client/client_state.h"
#include "platform/core/control.h"
#include "platform/core/timer.h"
#include "platform/core/window.h"

namespace play {

// What a frame moves and draws: the window whose canvas it paints and among whose components
// the remote avatars are, the local avatar, and the timer its movement switches on.
struct Scene {
  client::ClientState& state;
  platform::Window& window;
  platform::Shape& localAvatar;
  platform::Timer& reportTimer;
};

// One frame: move the local avatar by speed * 60 / fps pixels per held direction, clear the
// window, draw the local avatar, then move each remote avatar a step of 1 / (6 * speed) of its
// remaining way, draw it and let waiting events run; count the frame.
void RunFrame(const Scene& scene);

}  // namespace play
