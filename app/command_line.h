#pragma once

// The command line of game-client. Read before any window opens, so that a mistake costs the
// player one line on standard error and no flash of a window.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

struct ClientOptions {
  // --server HOST[:PORT]; unset parts keep the build's host and port 8080. An IPv6 address is
  // kept without its brackets.
  std::optional<std::string> host;
  std::optional<std::uint16_t> port;
  // --scale N: how many screen pixels one of the window's pixels takes, from 1 to 8; unset,
  // the desktop's own scale applies.
  std::optional<double> scale;
  // --record FILE: the session written down as it is played.
  std::optional<std::string> recordPath;
  // --replay FILE: a recorded session shown again; with --check, checked without a window.
  std::optional<std::string> replayPath;
  bool check = false;
  // --scale as written, for a recording's header.
  std::string scaleText;
  // --reset-window: the game window opens at its layout's place, whatever place the player left
  // it at.
  bool resetWindow = false;
};

// The program stops before it starts the game: `text` goes to standard output when `code` is 0
// (help, version) and to standard error when it is 2 (a refused command line).
struct EarlyExit {
  int code = 0;
  std::string text;
};

struct CommandLine {
  ClientOptions options;
  std::optional<EarlyExit> exit;
};

// `args` without the program name. Options may also be written --name=value; a later one wins.
// HOST is a name, a dotted IPv4 address or an IPv6 address: in brackets when a port follows
// ([::1]:8080, also [::1]), or bare without one (::1).
CommandLine ParseCommandLine(const std::vector<std::string_view>& args);

// --scale's number, from 1 to 8, as the command line reads it (and a recording's header keeps it);
// nullopt for anything else.
std::optional<double> ScaleFromText(std::string_view text);

// HOST:PORT as --server takes it back, an IPv6 address in brackets ([::1]:8080), so that the
// port is what follows the last colon.
std::string ServerText(std::string_view host, std::uint16_t port);

}  // namespace app
