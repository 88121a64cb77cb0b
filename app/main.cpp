#include <chrono>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "command_line.h"
#include "game_client.h"
#include "game_icon.h"
#include "platform/core/clock.h"
#include "platform/core/console_window.h"
#include "platform/core/desktop.h"
#include "platform/core/error_box.h"
#include "platform/core/event_loop.h"
#include "platform/core/standard_output.h"
#include "text/codepage.h"

namespace {

// Desktops show a window's icon at 16 to 64 px and scale the largest picture down themselves.
constexpr int kWindowIconSize = 64;

// The command line's server, the console window as where logged lines go besides standard
// output, and the clock as the seed of the player names.
app::ClientSettings SettingsFrom(const app::ClientOptions& options, platform::ConsoleWindow& console) {
  app::ClientSettings settings;
  if (options.host) settings.host = text::FromUtf8(*options.host);
  if (options.port) settings.port = text::FromUtf8(std::to_string(*options.port));
  settings.logSink = [&console](std::string_view line) { console.AppendLine(line); };
  settings.randomSeed = static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
  return settings;
}

// Attaches `window` to the desktop with the game's icon.
void Attach(platform::Desktop& desktop, platform::Window& window, bool is_game_window) {
  static const std::vector<std::uint32_t> kIcon = app::DrawGameIcon(kWindowIconSize);
  desktop.AttachTo(window, is_game_window);
  desktop.SetWindowIcon(window, kIcon.data(), kWindowIconSize);
}

int RunClient(const app::ClientOptions& options) {
  constexpr const char* kNeedsDesktop = "game-client: needs a graphical session (X11 or Wayland)";
  if (!platform::HasGraphicalSession()) {
    std::fprintf(stderr, "%s: DISPLAY and WAYLAND_DISPLAY are not set\n", kNeedsDesktop);
    return 1;
  }
  // Each logged line goes out as the line and CR LF, on Windows too.
  platform::MakeStandardOutputBinary();
  platform::MonotonicClock clock;
  platform::EventLoop loop(clock);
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
  loop.SetWindowSystem(desktop.get());

  platform::ErrorBox error_box(loop);
  Attach(*desktop, error_box.GetWindow(), /*is_game_window=*/false);

  platform::ConsoleWindow console(loop);
  Attach(*desktop, console.GetWindow(), /*is_game_window=*/false);

  // Declared after the console window it logs to, so that it goes first.
  app::GameClient client(loop, SettingsFrom(options, console));
  client.console.SetWindow(&console);
  // Errors reach the reporter from the loop's handlers only, all of which run from here on.
  loop.SetErrorReporter([&error_box, &log = client.log](const std::string& error) {
    std::fprintf(stderr, "error: %s\n", error.c_str());
    log.Line(text::FromUtf8(error));
    error_box.Report(error);
  });
  client.window.onCloseRequest = [&loop] { loop.Quit(); };
  Attach(*desktop, client.window, /*is_game_window=*/true);
  client.window.Show();
  loop.Run();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const app::CommandLine command = app::ParseCommandLine(std::vector<std::string_view>(argv + 1, argv + argc));
  if (command.exit) {
    std::fputs(command.exit->text.c_str(), command.exit->code == 0 ? stdout : stderr);
    return command.exit->code;
  }
  return RunClient(command.options);
}
