#include <cstdio>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "client_program.h"
#include "command_line.h"
#include "desktop_start.h"
#include "key_settings_file.h"
#include "window_place_file.h"
#include "play_seams.h"
#include "recording_seams.h"
#include "replay_check.h"
#include "replay_show.h"
#include "platform/core/event_loop.h"
#include "platform/core/standard_output.h"
#include "text/codepage.h"
#include "text/visible_text.h"

namespace {

app::ClientChoices ChoicesFrom(const app::ClientOptions& options) {
  app::ClientChoices choices;
  if (options.host) choices.host = text::FromUtf8(*options.host);
  if (options.port) choices.port = text::FromUtf8(std::to_string(*options.port));
  return choices;
}

// The game played, or played and recorded: the same program on the system's seams, or on the
// recording's layers around them.
template <typename Seams>
int Play(Seams& mode, const app::ClientOptions& options, const platform::SettingsFile& window_place_file,
         const std::function<void(app::ClientProgram&)>& started) {
  platform::EventLoop loop(mode.LoopClock());
  std::unique_ptr<platform::Desktop> desktop = app::OpenDesktopOrSay(loop);
  if (desktop == nullptr) return 1;
  // Each logged line goes out as the line and CR LF, on Windows too.
  platform::MakeStandardOutputBinary();
  // Before any window is attached: each takes the scale in force when it is.
  if (options.scale) desktop->SetScale(*options.scale);
  // Where the player left the window, if that is still on a screen at this scale.
  app::ClientChoices choices = ChoicesFrom(options);
  choices.windowStart = app::ChooseWindowStart(window_place_file, *desktop);
  mode.WindowOpens(choices.windowStart);
  const app::SessionSeams seams = mode.Seams(loop, *desktop);
  app::AttachSeams(loop, seams);
  app::ClientProgram program(loop, seams, choices);
  try {
    if (const std::optional<ui::WindowStart> fallback = program.AttachTo(*desktop)) mode.WindowOpens(*fallback);
  } catch (const std::runtime_error& refusal) {
    std::fprintf(stderr, "game-client: the game window cannot be opened (%s)\n", refusal.what());
    return 1;
  }
  program.client.window.Show();
  if (started) started(program);
  loop.Run();
  // The window's place as the player leaves it, for the next start; never a size past its screen.
  if (const std::optional<platform::WindowPlace> place = program.client.window.Place()) {
    if (const std::optional<std::string> why = app::SaveWindowPlaceFile(desktop->Bounded(*place))) {
      // Its paths shown as every printed path is.
      std::fprintf(stderr, "game-client: the window's place is not kept: %s\n",
                   text::EscapeControlCharacters(*why).c_str());
    }
  }
  return 0;
}

int RunClient(const app::ClientOptions& options) {
  // Read once, for the game and for the recording's header alike.
  const platform::SettingsFile key_settings = app::ReadKeySettingsFile();
  // --reset-window: the layout's place, as if there were no file; the place at the end is kept.
  const platform::SettingsFile window_place_file =
      options.resetWindow ? platform::SettingsFile{} : app::ReadWindowPlaceFile();
  if (!options.recordPath) {
    app::PlaySeams seams(key_settings);
    return Play(seams, options, window_place_file, {});
  }
  // A recording that cannot be written is refused before anything else happens; nothing is
  // written to it until the client has started.
  std::string error;
  std::unique_ptr<app::RecordingSeams> recording = app::RecordingSeams::Open(options, key_settings, error);
  if (recording == nullptr) {
    std::fputs(error.c_str(), stderr);
    return 2;
  }
  const int code = Play(*recording, options, window_place_file, [&recording](app::ClientProgram& program) {
    recording->Begin(program.client.window, program.client.log);
  });
  recording->Finish();
  return code;
}

int Run(const app::CommandLine& command) {
  if (command.exit) {
    std::fputs(command.exit->text.c_str(), command.exit->code == 0 ? stdout : stderr);
    return command.exit->code;
  }
  if (command.options.replayPath) {
    return command.options.check ? app::CheckReplay(*command.options.replayPath) : app::ShowReplay(command.options);
  }
  return RunClient(command.options);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(app::ParseCommandLine(std::vector<std::string_view>(argv + 1, argv + argc)));
  } catch (const std::bad_alloc&) {
    // Whatever ran the memory out, the player learns it in one line, not from an abort.
    std::fputs("game-client: out of memory\n", stderr);
    return 3;
  }
}
