/*
 * Turns the arguments into a CommandLine that tells the caller what to do, with the given settings
 * written over the defaults. Arguments are read from left to right, and the first request for help
 * or the version, or the first bad option, ends the reading, so whatever follows it goes
 * unchecked. Nothing is printed here.
 */
#include "server/options.h"

#include <charconv>
#include <optional>

#include "server/bots.h"

namespace server {
namespace {

// Both bounds are allowed values.
std::optional<long> ParseWholeNumber(std::string_view text, long min, long max) {
  long value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character it cannot use, so "80x" parses as 80 with end short of
  // the text's end and is refused. A number too large for a long comes back as an error.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (value < min || value > max) return std::nullopt;
  return value;
}

CommandLine Refuse(std::string error) {
  // Starts from a fresh CommandLine, so settings read before the bad argument are dropped.
  CommandLine refused;
  refused.action = CommandLine::Action::kRefuse;
  refused.error = std::move(error);
  return refused;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string_view>& args) {
  CommandLine command;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    if (arg == "--help" || arg == "-h") {
      command.action = CommandLine::Action::kShowHelp;
      return command;
    }
    if (arg == "--version") {
      command.action = CommandLine::Action::kShowVersion;
      return command;
    }
    if (arg == "--log") {
      command.options.logReceivedLines = true;
      continue;
    }
    // Tested before a value is looked for, so an unknown option in last place is reported as
    // unknown, not as lacking a value.
    if (arg != "--bind" && arg != "--port" && arg != "--bots") {
      return Refuse("unknown option " + std::string(arg));
    }
    if (i + 1 == args.size()) return Refuse(std::string(arg) + " needs a value");
    // Takes the next argument whatever it looks like: "--port --log" is refused because "--log" is
    // not a number. A repeated option overwrites its earlier value.
    std::string_view value = args[++i];
    if (arg == "--bind") {
      std::error_code error;
      command.options.bindAddress = asio::ip::make_address(std::string(value), error);
      if (error) return Refuse("--bind: " + std::string(value) + " is not an IP address");
    } else if (arg == "--port") {
      std::optional<long> port = ParseWholeNumber(value, 0, 65535);
      if (!port) return Refuse("--port: " + std::string(value) + " is not a port number (0-65535)");
      // The range check above makes this cast lossless.
      command.options.port = static_cast<std::uint16_t>(*port);
    } else {
      std::optional<long> bots = ParseWholeNumber(value, 0, kMaxBots);
      if (!bots) {
        return Refuse("--bots: " + std::string(value) + " is not a count from 0 to " + std::to_string(kMaxBots));
      }
      command.options.bots = static_cast<int>(*bots);
    }
  }
  return command;
}

std::string UsageText() {
  return "Usage: game-server [--bind ADDR] [--port N] [--bots N] [--log] [--help] [--version]\n"
         "Local game server for development: relays player names, positions and pings.\n"
         "\n"
         "  --bind ADDR  IP address to listen on (default 127.0.0.1)\n"
         "  --port N     TCP port (default 8080); 0 picks a free one\n"
         "  --bots N     simulated players that wander the window (default 0, at most " +
         std::to_string(kMaxBots) +
         ")\n"
         "  --log        print every received line on stdout\n"
         "  --help       show this text\n"
         "  --version    show the version\n"
         "\n"
         "The first line on stdout is 'listening ADDR:PORT'. Connections, names and refusals\n"
         "are reported on stderr. SIGINT or SIGTERM stop the server.\n";
}

std::string VersionText() { return "game-server " GAME_VERSION "\n"; }

}  // namespace server
