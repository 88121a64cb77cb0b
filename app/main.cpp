#include <chrono>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "client_program.h"
#include "command_line.h"
#include "game_client.h"
#include "key_settings_file.h"
#include "recording_session.h"
#include "replay_check.h"
#include "replay_show.h"
#include "platform/core/clock.h"
#include "platform/core/console_window.h"
#include "platform/core/desktop.h"
#include "platform/core/error_box.h"
#include "platform/core/event_loop.h"
#include "platform/core/standard_output.h"
#include "text/codepage.h"

namespace {

// The command line's server, the clock as the seed of the player names, and the key settings.
app::ClientSettings SettingsFrom(const app::ClientOptions& options, const platform::SettingsFile& key_settings) {
  app::ClientSettings settings;
  settings.keySettings = key_settings;
  if (options.host) settings.host = text::FromUtf8(*options.host);
  if (options.port) settings.port = text::FromUtf8(std::to_string(*options.port));
  settings.randomSeed = static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
  return settings;
}

int RunClient(const app::ClientOptions& options) {
  platform::MonotonicClock system_clock;
  // Read once, for the game and for the recording's header alike.
  const platform::SettingsFile key_settings = app::ReadKeySettingsFile();
  // A recording that cannot be written is refused before anything else happens.
  std::unique_ptr<app::RecordingSession> recording;
  if (options.recordPath) {
    std::string error;
    recording = app::RecordingSession::Open(options, key_settings, system_clock, error);
    if (recording == nullptr) {
      std::fputs(error.c_str(), stderr);
      return 2;
    }
  }
  constexpr const char* kNeedsDesktop = "game-client: needs a graphical session (X11 or Wayland)";
  if (!platform::HasGraphicalSession()) {
    std::fprintf(stderr, "%s: DISPLAY and WAYLAND_DISPLAY are not set\n", kNeedsDesktop);
    return 1;
  }
  // Each logged line goes out as the line and CR LF, on Windows too.
  platform::MakeStandardOutputBinary();
  platform::EventLoop loop(recording != nullptr ? recording->Clock() : system_clock);
  std::unique_ptr<platform::Desktop> desktop;
  try {
    desktop = platform::OpenDesktop(loop);
  } catch (const std::exception& error) {
    // A display named but out of reach: say what is missing instead of aborting.
    std::fprintf(stderr, "%s, none could be opened (%s)\n", kNeedsDesktop, error.what());
    return 1;
  }
  // Before any window is attached: each takes the scale in force when it is.
  if (options.scale) desktop->SetScale(*options.scale);
  app::ClientSettings settings = SettingsFrom(options, key_settings);
  if (recording != nullptr) recording->Wire(loop, *desktop, settings);
  loop.SetWindowSystem(recording != nullptr ? &recording->Desktop() : desktop.get());
  {
    app::ClientProgram program(loop, std::move(settings));
    if (recording != nullptr) recording->Watch(program.client);
    program.AttachTo(*desktop);
    program.client.window.Show();
    loop.Run();
    if (recording != nullptr) std::fputs(recording->Finish().c_str(), stderr);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const app::CommandLine command = app::ParseCommandLine(std::vector<std::string_view>(argv + 1, argv + argc));
  if (command.exit) {
    std::fputs(command.exit->text.c_str(), command.exit->code == 0 ? stdout : stderr);
    return command.exit->code;
  }
  if (command.options.replayPath) {
    return command.options.check ? app::CheckReplay(*command.options.replayPath) : app::ShowReplay(command.options);
  }
  return RunClient(command.options);
}
