#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "client/debug_console.h"
#include "command_line.h"
#include "game_client.h"
#include "game_icon.h"
#include "client/log_line.h"
#include "client/make_username.h"
#include "platform/clock.h"
#include "text/codepage.h"
#include "platform/console_window.h"
#include "platform/event_loop.h"
#include "platform/sdl_window_icon.h"
#include "platform/sdl_window_system.h"

namespace {

// Desktops show a window's icon at 16 to 64 px and scale the largest picture down themselves.
constexpr int kWindowIconSize = 64;

ClientSettings SettingsFrom(const app::ClientOptions& options) {
  ClientSettings settings;
  if (options.host) settings.host = text::FromUtf8(*options.host);
  if (options.port) settings.port = text::FromUtf8(std::to_string(*options.port));
  return settings;
}

void ShowGameIcon(const platform::Window& window) {
  static const std::vector<std::uint32_t> icon = app::DrawGameIcon(kWindowIconSize);
  platform::SetSdlWindowIcon(window, icon.data(), kWindowIconSize);
}

// X11 is reached through DISPLAY, Wayland through WAYLAND_DISPLAY or the runtime directory that
// holds its socket. With none of them (a text console, ssh without -X) SDL could only fail, and
// the Wayland library would first complain about the runtime directory on standard error.
bool NamesAGraphicalSession() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "SDL_VIDEODRIVER"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

int RunClient(const app::ClientOptions& options) {
  constexpr const char* kNeedsDesktop = "game-client: needs a graphical session (X11 or Wayland)";
  if (!NamesAGraphicalSession()) {
    std::fprintf(stderr, "%s: DISPLAY and WAYLAND_DISPLAY are not set\n", kNeedsDesktop);
    return 1;
  }
  client::SeedRandom(static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
  platform::MonotonicClock clock;
  platform::EventLoop loop(clock);
  std::unique_ptr<platform::SdlWindowSystem> window_system;
  try {
    window_system = std::make_unique<platform::SdlWindowSystem>(loop);
  } catch (const std::exception& error) {
    // A display named but out of reach: say what is missing instead of aborting.
    std::fprintf(stderr, "%s, none could be opened (%s)\n", kNeedsDesktop, error.what());
    return 1;
  }
  loop.SetWindowSystem(window_system.get());
  loop.SetErrorReporter([](const std::string& error) {
    std::fprintf(stderr, "error: %s\n", error.c_str());
    client::LogLine(text::FromUtf8(error));
  });

  platform::ConsoleWindow console(loop);
  window_system->AttachTo(console.GetWindow(), /*is_form=*/false);
  ShowGameIcon(console.GetWindow());
  client::InstallConsoleWindow(&console);

  GameClient client(loop, SettingsFrom(options));
  client.form.OnCloseRequest = [&loop] { loop.Quit(); };
  window_system->AttachTo(client.form);
  ShowGameIcon(client.form);
  client.form.Show();
  loop.Run();

  client::InstallConsoleWindow(nullptr);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const app::CommandLine command = app::ParseCommandLine(std::vector<std::string_view>(argv + 1, argv + argc));
  if (command.exit) {
    std::fputs(command.exit->text.c_str(), command.exit->code == 0 ? stdout : stderr);
    return command.exit->code;
  }
  // --scale (command.options.scale) is only checked so far: the window system does not scale
  // its windows yet.
  return RunClient(command.options);
}
