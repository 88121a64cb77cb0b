#include "client_program.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "game_icon.h"
#include "text/codepage.h"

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

void ClientProgram::AttachTo(platform::Desktop& desktop) {
  Attach(desktop, errorBox.GetWindow(), /*is_game_window=*/false);
  Attach(desktop, console.GetWindow(), /*is_game_window=*/false);
  Attach(desktop, client.window, /*is_game_window=*/true);
}

}  // namespace app
