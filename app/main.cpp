#include <chrono>
#include <cstdio>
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
#include "platform/sdl_window_system.h"

int main() {
  client::SeedRandom(static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
  platform::MonotonicClock clock;
  platform::EventLoop loop(clock);
  platform::SdlWindowSystem window_system(loop);
  loop.SetWindowSystem(&window_system);
  platform::ErrorBox error_box(loop);
  window_system.AttachTo(error_box.GetWindow(), /*is_form=*/false);
  loop.SetErrorReporter([&error_box](const std::string& error) {
    std::fprintf(stderr, "error: %s\n", error.c_str());
    client::LogLine(text::FromUtf8(error));
    error_box.Report(error);
  });

  platform::ConsoleWindow console(loop);
  window_system.AttachTo(console.GetWindow(), /*is_form=*/false);
  client::InstallConsoleWindow(&console);

  app::GameClient client(loop);
  client.window.OnCloseRequest = [&loop] { loop.Quit(); };
  window_system.AttachTo(client.window);
  client.window.Show();
  loop.Run();

  client::InstallConsoleWindow(nullptr);
  return 0;
}
