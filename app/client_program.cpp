#include "client_program.h"

#include <cstdio>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "game_icon.h"
#include "text/codepage.h"
#include "ui/game_window_layout.h"

namespace app {
namespace {

// Desktops show a window's icon at 16 to 64 px and scale the largest picture down themselves.
constexpr int kWindowIconSize = 64;

void Attach(platform::Desktop& desktop, platform::Window& window, bool is_game_window) {
  static const std::vector<std::uint32_t> kIcon = DrawGameIcon(kWindowIconSize);
  desktop.AttachTo(window, is_game_window);
  desktop.SetWindowIcon(window, kIcon.data(), kWindowIconSize);
}

// The client's settings are the seams' and the command line's; the console window sees each line
// too.
ClientSettings SettingsFrom(const SessionSeams& seams, const ClientChoices& choices, platform::ConsoleWindow& console) {
  ClientSettings settings;
  settings.host = choices.host;
  settings.port = choices.port;
  settings.logToStandardOutput = choices.logToStandardOutput;
  settings.windowStart = choices.windowStart;
  settings.resolver = &seams.resolver;
  settings.socketCalls = &seams.socketCalls;
  settings.wallClock = &seams.timeOfDay;
  settings.logSink = [&console, watch = seams.logWatch](std::string_view line) {
    console.AppendLine(line);
    if (watch) watch(line);
  };
  settings.randomSeed = seams.seed;
  settings.rules = seams.rules;
  settings.keySettings = seams.keySettings;
  settings.pictureFiles = &seams.pictureFiles;
  return settings;
}

}  // namespace

void AttachSeams(platform::EventLoop& loop, const SessionSeams& seams) {
  loop.SetWindowSystem(&seams.windowSystem);
  loop.windowInputGate = seams.inputGate;
}

ClientProgram::ClientProgram(platform::EventLoop& loop, const SessionSeams& seams, const ClientChoices& choices)
    : errorBox(loop), console(loop), client(loop, SettingsFrom(seams, choices, console)) {
  seams.windows.Add(record::kErrorBoxRole, errorBox.GetWindow());
  seams.windows.Add(record::kConsoleRole, console.GetWindow());
  seams.windows.Add(record::kGameRole, client.window);
  seams.windows.Add(record::kUpdateNoticeRole, client.updateNotice);
  client.console.SetWindow(&console);
  // Errors reach the reporter from the loop's handlers only, all of which run from here on.
  loop.SetErrorReporter([this](const std::string& error) {
    std::fprintf(stderr, "error: %s\n", error.c_str());
    client.log.Line(text::FromUtf8(error));
    errorBox.Report(error);
  });
  client.window.onCloseRequest = [&loop] { loop.Quit(); };
  if (choices.replayed) console.GetWindow().onCloseRequest = [&loop] { loop.Quit(); };
}

std::optional<ui::WindowStart> ClientProgram::AttachTo(platform::Desktop& desktop) {
  Attach(desktop, errorBox.GetWindow(), /*is_game_window=*/false);
  Attach(desktop, console.GetWindow(), /*is_game_window=*/false);
  platform::Window& window = client.window;
  const platform::WindowSettings usual = ui::GameWindowLayout().window;
  std::string why;
  try {
    Attach(desktop, window, /*is_game_window=*/true);
    return std::nullopt;
  } catch (const std::runtime_error& refusal) {
    if (window.Left() == usual.left && window.Top() == usual.top && window.ClientWidth() == usual.clientWidth &&
        window.ClientHeight() == usual.clientHeight) {
      throw;
    }
    // A saved place the system will not open, whatever the reason, must not keep the game from
    // starting until the player finds the file.
    why = "The game window cannot open at " + std::to_string(window.Left()) + ", " + std::to_string(window.Top()) +
          ", " + std::to_string(window.ClientWidth()) + " x " + std::to_string(window.ClientHeight()) + " (" +
          refusal.what() + "); it opens at its usual place";
    window.Apply({.caption = window.Caption(),
                  .left = usual.left,
                  .top = usual.top,
                  .clientWidth = usual.clientWidth,
                  .clientHeight = usual.clientHeight,
                  .color = window.BackgroundColor(),
                  .border = window.Border()});
    client.log.Line(text::FromUtf8(why));
  }
  Attach(desktop, window, /*is_game_window=*/true);
  return ui::WindowStart{std::nullopt, why};
}

}  // namespace app
