#pragma once

#include "game_client.h"
#include "platform/core/console_window.h"
#include "platform/core/desktop.h"
#include "platform/core/error_box.h"
#include "platform/core/event_loop.h"

namespace app {

// The program's windows, made in this order on every run: the error box, the console window,
// then the client's own. A recording names a window by its place in that order, so a replay
// made with these finds each input's window again. Logged lines go to the console window as
// well as wherever the settings send them; an error that escapes a handler is logged, printed
// on standard error and shown in the box; closing the game window ends the loop.
struct ClientProgram {
  ClientProgram(platform::EventLoop& loop, ClientSettings settings);

  // Gives each window a native one on `desktop`, with the game's icon; the game window is the
  // form.
  void AttachTo(platform::Desktop& desktop);

  platform::ErrorBox errorBox;
  platform::ConsoleWindow console;
  GameClient client;
};

}  // namespace app
