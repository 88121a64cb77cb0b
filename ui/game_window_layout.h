#pragma once

#include "window_layout.h"

namespace ui {

// The game window as stored: 635 x 299 at the top-left corner, the local avatar, the socket
// client and the six timers.
WindowLayout GameWindowLayout();

}  // namespace ui
