#pragma once

#include "form_layout.h"

namespace ui {

// The game window as stored: 635 x 299 at the top-left corner, the local avatar, the socket
// client and the six timers.
FormLayout GameFormLayout();

}  // namespace ui
