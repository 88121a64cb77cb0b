#pragma once

// The command line of game-server.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "server/asio.h"

namespace server {

struct ServerOptions {
  asio::ip::address bindAddress = asio::ip::make_address_v4("127.0.0.1");
  std::uint16_t port = 8080;  // 0: any free port
  int bots = 0;
  bool logReceivedLines = false;
};

struct CommandLine {
  enum class Action { kRun, kShowHelp, kShowVersion, kRefuse };
  Action action = Action::kRun;
  ServerOptions options;
  std::string error;  // why the command line was refused
};

// `args` without the program name.
CommandLine ParseCommandLine(const std::vector<std::string_view>& args);

std::string UsageText();
std::string VersionText();

}  // namespace server
