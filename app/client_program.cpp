#include "client_program.h"

#include <cstdio>
#include <string>
#include <utility>

#include "text/codepage.h"

namespace app {
namespace {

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

}  // namespace app
