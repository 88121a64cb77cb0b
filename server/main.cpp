// game-server: the development server the client connects to.
#include <csignal>
#include <iostream>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

#include "server/asio.h"
#include "server/options.h"
#include "server/relay_server.h"

// Runs the relay server from the command line until a signal stops it. Help and version exit with
// 0, a failed listen with 1 and a refused command line with 2. The relay sits in an optional so
// that it can be built inside the try and still live after it; io is declared earlier because it
// must outlive the relay. std::endl flushes the listening line, which could otherwise stay
// buffered in a pipe. The signal wait is not renewed, so io.run() returns once the relay has no
// work left either.
int main(int argc, char** argv) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  server::CommandLine command = server::ParseCommandLine(args);
  if (command.action == server::CommandLine::Action::kShowHelp) {
    std::cout << server::UsageText();
    return 0;
  }
  if (command.action == server::CommandLine::Action::kShowVersion) {
    std::cout << server::VersionText();
    return 0;
  }
  if (command.action == server::CommandLine::Action::kRefuse) {
    std::cerr << "game-server: " << command.error << " (see game-server --help)\n";
    return 2;
  }

  const server::ServerOptions& options = command.options;
  server::RelayConfig config;
  config.endpoint = asio::ip::tcp::endpoint(options.bindAddress, options.port);
  config.bots = options.bots;
  config.receivedLines = options.logReceivedLines ? &std::cout : nullptr;
  config.events = &std::cerr;

  asio::io_context io(1);
  std::optional<server::RelayServer> relay;
  try {
    relay.emplace(io, config);
  } catch (const std::system_error& error) {
    std::cerr << "game-server: cannot listen on " << config.endpoint << ": " << error.code().message() << "\n";
    return 1;
  }
  // Tests start the server on port 0 and read this line to learn the port.
  std::cout << "listening " << relay->LocalEndpoint() << std::endl;

  asio::signal_set signals(io, SIGINT, SIGTERM);
  signals.async_wait([&](const std::error_code& error, int) {
    if (!error) relay->Stop();
  });
  io.run();
  return 0;
}
