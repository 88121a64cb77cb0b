/*
 * Reads the arguments from left to right in one pass, then checks how the finished options
 * combine, so those last checks do not depend on the order of the options. The first mistake ends
 * the reading with an EarlyExit made by Refusal; the text is only returned, never printed here.
 * The value of --server goes to ParseServerAddress, which picks a form by its brackets and colons
 * and hands the pieces to the port and address checks. ServerText goes the other way and writes a
 * host and port in a form that ParseServerAddress reads back.
 */
#include "command_line.h"

#include <algorithm>
#include <charconv>

#include "key_list.h"
#include "platform/config/config_folder.h"
#include "platform/config/pictures_folder.h"
#include "platform/socket/ip_address.h"
#include "text/visible_text.h"

// The build gives the default host (CMake's GAME_SERVER_HOST) and the version.
#if !defined(GAME_SERVER_HOST) || !defined(GAME_VERSION)
#error "GAME_SERVER_HOST and GAME_VERSION must be defined"
#endif

namespace app {
namespace {

// Both ends are allowed. The help text and the --scale refusal spell out "1 to 8" by hand, so a
// change here has to be made there too.
constexpr double kMinScale = 1, kMaxScale = 8;
// Counted in characters: the whole name without its final dot, and each stretch between dots.
constexpr std::size_t kMaxHostName = 253, kMaxLabel = 63;

// GAME_SERVER_HOST is joined to the string literals around it at compile time, so the build must
// define it as a quoted string. The key tables come from GameKeys and ReplayKeys, but port 8080 is
// plain text here.
std::string UsageText() {
  const std::string key_settings = std::string("game-client/keys.conf in ") + platform::UserConfigFolderName();
  return "Usage: game-client [--server HOST[:PORT]] [--scale N] [--record FILE] [--reset-window] [--help] "
         "[--version]\n"
         "   or: game-client --replay FILE [--check] [--scale N]\n"
         "The desktop client of a small real-time multiplayer game.\n"
         "\n"
         "  --server HOST[:PORT]  the game server: a host name, an IPv4 or an IPv6 address, and a\n"
         "                        port (default " GAME_SERVER_HOST
         ":8080); an IPv6 address takes its port\n"
         "                        in brackets, [::1]:8080, or is written bare, ::1, without one\n"
         "  --scale N             enlarge the window and its picture N times, 1 to 8 (1.5 is fine);\n"
         "                        default: the desktop's scale\n"
         "  --record FILE         write the session down in FILE as it is played (gzip)\n"
         "  --reset-window        open the window at its usual place and size, not where it was\n"
         "                        when the game last closed\n"
         "  --replay FILE         show a recorded session again, with the keys below\n"
         "  --check               with --replay: no window, every digest checked as fast as it\n"
         "                        can; exit 0 when all match, 1 at the first divergence,\n"
         "                        2 for a file that is no recording\n"
         "  --help                show this text\n"
         "  --version             show the version\n"
         "\n" +
         KeyHelpText("Keys in the game:", GameKeys()) +
         "\n"
         "The movement keys are those where a US keyboard has W, A, S, D, Shift and Space,\n"
         "whatever the layout; the others are where the layout has them.\n"
         "Screenshots go to " +
         std::string(platform::UserPicturesFolderName()) +
         ",\n"
         "named by the date and time: game-client-2026-12-18-14-03-27.png.\n"
         "\n" +
         KeyHelpText("Keys in a replay:", ReplayKeys()) +
         "\n"
         "The file " +
         key_settings +
         "\n"
         "binds the movement keys elsewhere, one line each, keys named by their places on a\n"
         "US keyboard: up = W, left = A, down = S, right = D, sprint = Shift, dash = Space.\n"
         "game-client/window.conf beside it keeps where the window was when the game last\n"
         "closed; the next start opens it there while that place is on a screen.\n";
}

// A value as the error line shows it: control characters would break the one line.
std::string Shown(std::string_view value) {
  // Appended, never a literal put before a temporary string, which GCC 12 at -O3 takes for an
  // overlapping copy (GCC bug 105329, a false -Wrestrict).
  std::string shown = "'";
  shown += text::EscapeControlCharacters(value);
  shown += '\'';
  return shown;
}

// `why` comes without a newline or a closing full stop, because the pointer to --help follows it
// on the same line.
EarlyExit Refusal(const std::string& why) { return {2, "game-client: " + why + " (see game-client --help)\n"}; }

// The whole text must be digits: from_chars takes no sign or leading space for an unsigned number,
// and "80x" fails because reading stops before the end. A number too large for `value` comes back
// as an error.
std::optional<std::uint16_t> ParsePort(std::string_view text) {
  unsigned value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  // Checked before the cast, which would otherwise wrap 65537 round to port 1.
  if (value < 1 || value > 65535) return std::nullopt;
  return static_cast<std::uint16_t>(value);
}

// Letters, digits, '-' and '_' in dot-separated labels; one final dot is allowed.
bool IsHostName(std::string_view name) {
  // Only one dot goes: "a.b." passes as "a.b", while "a.." still ends in an empty label and fails
  // below. A lone dot leaves nothing and fails on the next line.
  if (name.ends_with('.')) name.remove_suffix(1);
  if (name.empty() || name.size() > kMaxHostName) return false;
  std::size_t label = 0;
  // Runs one step past the last character so that the final label gets the same length check as
  // those before a dot. The end test must come first in the condition, as name[i] is not there to
  // read on that step.
  for (std::size_t i = 0; i <= name.size(); ++i) {
    if (i == name.size() || name[i] == '.') {
      if (label == 0 || label > kMaxLabel) return false;
      label = 0;
      continue;
    }
    const unsigned char c = static_cast<unsigned char>(name[i]);
    // A hyphen counts only after a label's first character: "a-b" passes, "-a" does not. Bytes
    // outside ASCII fall in none of the ranges.
    const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                         (c == '-' && label > 0);
    if (!allowed) return false;
    ++label;
  }
  return true;
}

// Four decimal numbers from 0 to 255 joined by dots, without leading zeros (which some readers
// take for octal): what the socket takes as an IPv4 address.
bool IsDottedQuad(std::string_view text) {
  int parts = 0;
  for (std::size_t start = 0;; ++parts) {
    // When no dot is left, find gives npos, and min turns it into the end of the text so that the
    // last part is cut like the others.
    const std::size_t dot = std::min(text.find('.', start), text.size());
    const std::string_view part = text.substr(start, dot - start);
    // The limit of three characters also keeps `value` at 999 or less, so the sum below cannot
    // overflow.
    if (part.empty() || part.size() > 3 || (part.size() > 1 && part[0] == '0')) return false;
    int value = 0;
    for (char c : part) {
      if (c < '0' || c > '9') return false;
      value = value * 10 + (c - '0');
    }
    if (value > 255) return false;
    if (dot == text.size()) return parts == 3;
    start = dot + 1;
  }
}

// Parsing alone is not enough: the family is compared too, so that an address of another family
// does not pass in brackets.
bool IsIpv6Address(std::string_view text) {
  const std::optional<platform::IpAddress> address = platform::IpAddress::FromText(text);
  return address && address->Family() == platform::AddressFamily::kIpv6;
}

// The address part of --server: HOST or HOST:PORT; an IPv6 address bare, [ADDRESS] or
// [ADDRESS]:PORT.
struct ServerAddress {
  std::string host;
  // Unset when the text names no port. It can be set beside an error, since a port is read before
  // an unbracketed host is checked, so `error` has to be looked at first.
  std::optional<std::uint16_t> port;
  std::string error;  // empty when the text is an address
};

// The text must start with '[', which the caller has tested. In "[::1]:8080" the bracket closes at
// index 4, so `inside` is the three characters "::1" and `rest` is ":8080".
ServerAddress ParseBracketedAddress(std::string_view text) {
  ServerAddress address;
  const std::size_t close = text.find(']');
  if (close == std::string_view::npos) {
    address.error = "the [ of an IPv6 address has no ]";
    return address;
  }
  const std::string_view inside = text.substr(1, close - 1);
  if (!IsIpv6Address(inside)) {
    address.error = Shown(inside) + " is not an IPv6 address";
    return address;
  }
  const std::string_view rest = text.substr(close + 1);
  // Nothing after the bracket leaves the port unset, but a colon with nothing behind it is
  // refused, as ParsePort takes no empty text.
  if (!rest.empty()) {
    if (rest.front() != ':') {
      address.error = "only :PORT may follow the ] of an IPv6 address";
      return address;
    }
    address.port = ParsePort(rest.substr(1));
    if (!address.port) {
      address.error = "the port must be a number from 1 to 65535";
      return address;
    }
  }
  address.host = inside;
  return address;
}

ServerAddress ParseServerAddress(std::string_view text) {
  ServerAddress address;
  // Brackets are tested before colons are counted: "[::1]:8080" has three colons and would
  // otherwise be read as a bare address.
  if (text.starts_with('[')) return ParseBracketedAddress(text);
  // An IPv6 address has two colons at least, so a bare one cannot carry a port.
  if (std::count(text.begin(), text.end(), ':') > 1) {
    if (IsIpv6Address(text)) {
      address.host = text;
    } else {
      address.error = Shown(text) + " is not an IPv6 address (one with a port is written [ADDRESS]:PORT)";
    }
    return address;
  }
  // At most one colon is left at this point. Without one, `colon` is npos and substr takes the
  // whole text as the host.
  const std::size_t colon = text.find(':');
  const std::string_view host = text.substr(0, colon);
  if (host.empty()) {
    address.error = "the host is empty";
    return address;
  }
  if (colon != std::string_view::npos) {
    address.port = ParsePort(text.substr(colon + 1));
    if (!address.port) {
      address.error = "the port must be a number from 1 to 65535";
      return address;
    }
  }
  // The socket reads a host that starts with a digit as a dotted address, never as a name.
  const bool usable = host.front() >= '0' && host.front() <= '9' ? IsDottedQuad(host) : IsHostName(host);
  if (!usable) {
    address.error = Shown(host) + " is neither a host name nor an IPv4 address";
    return address;
  }
  address.host = host;
  return address;
}

}  // namespace

// The fixed format takes "1.5" but not "1e0", where reading stops at the 'e' and the end test
// fails.
std::optional<double> ScaleFromText(std::string_view text) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  // Written as a negated range because from_chars also reads "nan", for which both comparisons are
  // false; testing for below or above the limits would let it through.
  if (!(value >= kMinScale && value <= kMaxScale)) return std::nullopt;
  return value;
}

// `options` may be half filled when `exit` is set, so a caller must look at `exit` first.
CommandLine ParseCommandLine(const std::vector<std::string_view>& args) {
  CommandLine command;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view name = args[i];
    // Help wins over anything wrong after it, but not over a mistake before it, which has already
    // returned.
    if (name == "--help" || name == "-h") {
      command.exit = EarlyExit{0, UsageText()};
      return command;
    }
    if (name == "--version") {
      command.exit = EarlyExit{0, "game-client " GAME_VERSION "\n"};
      return command;
    }
    std::optional<std::string_view> value;
    // Split at the first '=' only, so a file name may contain more of them: "--replay=a=b" gives
    // the value "a=b".
    if (const std::size_t equals = name.find('='); name.starts_with("--") && equals != std::string_view::npos) {
      value = name.substr(equals + 1);
      name = name.substr(0, equals);
    }
    // A switch takes no value, so "--check=yes" is not matched here and is refused below as an
    // unknown option.
    if (name == "--check" && !value) {
      command.options.check = true;
      continue;
    }
    if (name == "--reset-window" && !value) {
      command.options.resetWindow = true;
      continue;
    }
    const bool takes_file = name == "--record" || name == "--replay";
    if (name != "--server" && name != "--scale" && !takes_file) {
      command.exit =
          Refusal(name.starts_with('-') ? "unknown option " + Shown(name) : "unexpected argument " + Shown(name));
      return command;
    }
    if (!value) {
      if (i + 1 == args.size()) {
        command.exit = Refusal(std::string(name) + (name == "--server" ? " needs HOST[:PORT]"
                                                    : takes_file       ? " needs FILE"
                                                                       : " needs a number"));
        return command;
      }
      // The next argument is the value even if it starts with a dash. Moving `i` keeps it from
      // being read again as an option.
      value = args[++i];
    }
    if (takes_file) {
      if (value->empty()) {
        command.exit = Refusal(std::string(name) + " needs FILE");
        return command;
      }
      (name == "--record" ? command.options.recordPath : command.options.replayPath) = std::string(*value);
    } else if (name == "--server") {
      const ServerAddress address = ParseServerAddress(*value);
      if (!address.error.empty()) {
        command.exit = Refusal("--server " + Shown(*value) + ": " + address.error);
        return command;
      }
      // Both parts are replaced together: after "--server a:9000 --server b" the port is unset
      // again, not 9000.
      command.options.host = address.host;
      command.options.port = address.port;
    } else {
      command.options.scale = ScaleFromText(*value);
      command.options.scaleText = *value;
      if (!command.options.scale) {
        command.exit = Refusal("--scale " + Shown(*value) + ": not a number from 1 to 8");
        return command;
      }
    }
  }
  // The first combination that matches gives the only message.
  if (command.options.check && !command.options.replayPath) {
    command.exit = Refusal("--check needs --replay FILE");
  } else if (command.options.recordPath && command.options.replayPath) {
    command.exit = Refusal("--record and --replay do not go together");
  } else if (command.options.replayPath && command.options.host) {
    // Testing the host is enough, since --server never stores a port without one.
    command.exit = Refusal("--replay takes the server from the recording, not --server");
  } else if (command.options.replayPath && command.options.resetWindow) {
    command.exit = Refusal("--replay opens the window where the recording has it, not --reset-window");
  }
  return command;
}

std::string ServerText(std::string_view host, std::uint16_t port) {
  // Neither a host name nor a dotted address contains a colon, so one marks an IPv6 address.
  // `host` must come without brackets, or they would be doubled.
  const bool ipv6 = host.find(':') != std::string_view::npos;
  std::string text;
  if (ipv6) text += '[';
  text += host;
  if (ipv6) text += ']';
  text += ':';
  text += std::to_string(port);
  return text;
}

}  // namespace app
