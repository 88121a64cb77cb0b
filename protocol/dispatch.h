#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "client_hooks.h"
#include "json_reader.h"
#include "roster.h"

namespace protocol {

// The client's fields one dispatch tick works on.
struct DispatchState {
  std::u16string& receiveBuffer;
  // The last line handled ended with a CR at the end of what had arrived: an LF that arrives
  // first is the rest of that CR LF.
  bool& lastLineEndedWithCr;
  JsonRef& lastMessage;
  const std::u16string& username;
  Roster& roster;
  // How many connections have been lost so far. A loss during the tick (a reply that could not
  // be sent) leaves the lines still to handle without a connection to act for.
  const std::uint64_t& connectionsLost;
};

// How much one tick takes from the socket. It keeps a server that streams as fast as loopback
// allows from holding the user-interface thread: at about 60 bytes a line this is some 1,100
// lines a tick, 65,000 a second, a few milliseconds of work; what is over waits, in order, for
// the next tick. The last pump of a tick may finish its line (up to 64 KiB) beyond it.
inline constexpr std::size_t kMaxBytesPerTick = 64 * 1024;

// A line that never ends must not grow the buffer without bound: past this many characters the
// unfinished line is dropped, with a log line.
inline constexpr std::size_t kMaxUnfinishedLine = 1 << 20;

// When the connection is lost, nothing it delivered may be acted on any more: its players go with
// it, and a reply to its requests would reach the next connection. The lines whose end had
// arrived are logged, as every received line is, and dropped; so is the start of a line still
// arriving, which would otherwise run on into the first line of the next connection.
void DropReceivedLines(std::u16string& receive_buffer, bool& last_line_ended_with_cr,
                       const std::function<void(std::u16string_view)>& log_line);

// One dispatch tick: receive pumps take what is waiting in the socket, up to kMaxBytesPerTick;
// then every line whose end has arrived is logged, parsed and acted on, in arrival order. A
// refusal by the roster ends only its own line. Once the connection is lost during the tick,
// the lines left are logged and no more. The unfinished rest waits for its line end. Returns how
// many complete lines the tick took.
std::size_t DispatchReceivedLines(DispatchState state, ClientHooks& client, RosterHooks& roster);

}  // namespace protocol
