#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "client/network_graph.h"
#include "client/session_rules.h"
#include "platform/core/clock.h"
#include "protocol/json_reader.h"
#include "protocol/roster.h"

namespace client {

// A Ping on its way to the server and back: the clock it carries, which its Pong returns, and
// when it went out, on the loop's clock.
struct PingInFlight {
  std::int64_t epoc = 0;
  platform::Micros sentAt = 0;
};

// A Ping that waits longer than this for its Pong, or a server that answers Pings and sends
// nothing for this long, shows the link stalled.
inline constexpr platform::Micros kStallAfter = 1'000'000;

// How the server has been heard from on one connection: what tells a live link from one that
// died without a word (net/silence_watch.h).
struct ServerLiveness {
  // A Pong of ours came back. Only then does silence mean anything: a server that never answers
  // Pings (an older one) is never taken for a silent one.
  bool answersPings = false;
  // Bytes arrived since the last dispatch tick looked; the loop's clock at the tick that last
  // found some.
  bool heardSinceTick = false;
  platform::Micros lastHeardAt = 0;
  // The Pings not answered yet, oldest first. A server that never answers would make this grow
  // for ever, so past kMostPingsInFlight newer Pings go unnoted: the oldest still tells how long
  // the server has kept us waiting.
  std::vector<PingInFlight> pingsInFlight;
  static constexpr std::size_t kMostPingsInFlight = 64;
};

// What belongs to one connection to the server. A lost connection forgets it in one place
// (net::ForgetConnection): the lines received and not yet handled (logged, never acted on), the
// line still arriving, the lines still waiting to go out and every remote player.
struct ConnectionState {
  std::u16string receiveBuffer;
  // The last line taken from receiveBuffer ended with a CR that was its last character then.
  bool lastLineEndedWithCr = false;
  // Outgoing bytes the socket could not take yet, whole lines but for the first, which may have
  // gone out in part; and how many lines were dropped since the queue was last empty.
  std::string unsentBytes;
  std::int64_t droppedLines = 0;
  protocol::JsonRef lastMessage;
  protocol::Roster roster;
  ServerLiveness liveness;
  // The console has said where the connection goes.
  bool announced = false;
  // The loop's clock at the first dispatch tick that found the connect under way, its server's
  // addresses known and none connected yet (net/connect_deadline.h).
  std::optional<platform::Micros> connectingSince;
  // Counts the losses and is never forgotten: a dispatch tick that sees it change knows that the
  // lines it still holds came from a connection now gone.
  std::uint64_t connectionsLost = 0;
};

// What the keys set and the frame step reads. Each flag follows its key: a key released, also
// by the window losing the focus, clears it; Space's dash lasts until the next frame.
struct MovementState {
  bool moveUp = false;
  bool moveDown = false;
  bool moveLeft = false;
  bool moveRight = false;
  bool sprintHeld = false;
  bool dashPending = false;
  std::int32_t baseSpeed = 3;
  // This frame's speed, from the base speed, Shift and Space.
  std::int32_t speed = 3;
};

// All client-wide mutable data, one record for the life of the process; handlers get it (or the
// part they use) with the other pieces they work on. The local player's position is not here:
// it is where the local avatar control is. Its owner owns beside it the client's Log,
// DebugConsole and random generator, and hands them out likewise.
struct ClientState {
  // The player name, new at each activation of the game window, and what the title shows.
  std::u16string username;
  std::u16string statusText;
  std::int32_t ping = 0;
  // How long the oldest Ping has waited for its Pong, once that is more than a second and more
  // than `ping`: the title shows it in place of `ping` while the link is stalled. 0 otherwise.
  std::int32_t pingWait = 0;
  std::int32_t frameCount = 0;
  std::int32_t fps = 60;

  ConnectionState connection;
  MovementState movement;
  // Kept across connections: a reconnect is one of the things it shows.
  NetworkGraph networkGraph;
  // F12 is down: its auto-repeat saves no more screenshots.
  bool screenshotKeyHeld = false;
  // F11 (or Alt+Enter) is down: its auto-repeat does not switch full screen again.
  bool fullScreenKeyHeld = false;
  // Set once, before the game window loads.
  SessionRules rules = {};
};

}  // namespace client
