#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "client/debug_console.h"
#include "game_client.h"
#include "client/log_line.h"
#include "client/make_username.h"
#include "platform/clock.h"
#include "text/codepage.h"
#include "platform/console_window.h"
#include "platform/error_box.h"
#include "platform/event_loop.h"
#include "platform/desktop.h"

int main() {
  client::SeedRandom(static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
  platform::MonotonicClock clock;
  platform::EventLoop loop(clock);
  const std::unique_ptr<platform::Desktop> desktop = platform::OpenDesktop(loop);
  loop.SetWindowSystem(desktop.get());
  platform::ErrorBox error_box(loop);
  desktop->AttachTo(error_box.GetWindow(), /*is_form=*/false);
  loop.SetErrorReporter([&error_box](const std::string& error) {
    std::fprintf(stderr, "error: %s\n", error.c_str());
    client::LogLine(text::FromUtf8(error));
    error_box.Report(error);
  });

  platform::ConsoleWindow console(loop);
  desktop->AttachTo(console.GetWindow(), /*is_form=*/false);
  client::InstallConsoleWindow(&console);

  app::GameClient client(loop);
  client.window.OnCloseRequest = [&loop] { loop.Quit(); };
  desktop->AttachTo(client.window, /*is_form=*/true);
  client.window.Show();
  loop.Run();

  client::InstallConsoleWindow(nullptr);
  return 0;
}
