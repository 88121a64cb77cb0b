#pragma once

#include <optional>
#include <string>

#include "game_client.h"
#include "platform/core/console_window.h"
#include "platform/core/desktop.h"
#include "platform/core/error_box.h"
#include "platform/core/event_loop.h"
#include "session_seams.h"

namespace app {

// What the command line chose for the client: the server, when it names one (the stored one
// otherwise); whether logged lines go to standard output as well (a check prints its one line
// and nothing else); where the game window opens (where the player left it, or where the
// recording has it); and whether the session is a recorded one replayed, whose console's close
// ends the replayed session, as it ended the recorded process, and not the replaying process.
struct ClientChoices {
  std::optional<std::u16string> host;
  std::optional<std::u16string> port;
  bool logToStandardOutput = true;
  ui::WindowStart windowStart = {};
  bool replayed = false;
};

// The program's windows: the error box, the console window, then the client's own, each entered in
// the seams' window roles as it is made, so that a recording names each input's window by its role
// and a replay finds it again. Logged lines go to the console window as well as to what the seams
// watch them with; an error that escapes a handler is logged, printed on standard error and shown
// in the box; closing the game window ends the loop.
struct ClientProgram {
  ClientProgram(platform::EventLoop& loop, const SessionSeams& seams, const ClientChoices& choices);

  // Gives each window a native one on `desktop`, with the game's icon; the game window is the
  // form. When the desktop refuses the game window at the place it starts at, the window takes
  // its layout's place and size instead and says so in one console line: the start it opened at
  // then. Throws std::runtime_error when the desktop refuses a window at its layout's place.
  std::optional<ui::WindowStart> AttachTo(platform::Desktop& desktop);

  platform::ErrorBox errorBox;
  platform::ConsoleWindow console;
  GameClient client;
};

}  // namespace app
