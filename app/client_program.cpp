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

ClientSettings LoggingToConsole(ClientSettings settings, platform::ConsoleWindow& console) {
  settings.logSink = [&console, also = std::move(settings.logSink)](std::string_view line) {
    console.AppendLine(line);
    if (also) also(line);
  };
  return settings;
}

}  // namespace

ClientProgram::ClientProgram(platform::EventLoop& loop, ClientSettings settings)
    : errorBox(loop), console(loop), client(loop, LoggingToConsole(std::move(settings), console)) {
  client.console.SetWindow(&console);
  // Errors reach the reporter from the loop's handlers only, all of which run from here on.
  loop.SetErrorReporter([this](const std::string& error) {
    std::fprintf(stderr, "error: %s\n", error.c_str());
    client.log.Line(text::FromUtf8(error));
    errorBox.Report(error);
  });
  client.window.onCloseRequest = [&loop] { loop.Quit(); };
}

void ClientProgram::AttachTo(platform::Desktop& desktop) {
  Attach(desktop, errorBox.GetWindow(), /*is_game_window=*/false);
  Attach(desktop, console.GetWindow(), /*is_game_window=*/false);
  Attach(desktop, client.window, /*is_game_window=*/true);
}

}  // namespace app
