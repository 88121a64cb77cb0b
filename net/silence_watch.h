#pragma once

// A link can die without a word: a dropped Wi-Fi link, a pulled cable, a frozen server or a
// laptop's sleep leave the connection open, and TCP reports nothing for many minutes. Once the
// server has answered one of our Pings on a connection, every second should bring it a Pong, so
// its silence can be read:
//   - a Ping that has waited for its Pong more than a second, and longer than the last latency
//     measured, shows its wait in the title, rising as it waits ("Ping: 1034", "Ping: 2051"...);
//   - 30 s without a single byte lose the connection (10060), and the retries begin.
// A server that never answers a Ping on a connection (an older one) is never timed out.
#include <cstdint>

#include "client/client_state.h"
#include "connection.h"
#include "platform/core/clock.h"

namespace net {

inline constexpr platform::Micros kSilenceLimit = 30'000'000;
// While a stall lasts, its wait is written into the title each time it has grown this much:
// ten times a second, rather than at every dispatch tick.
inline constexpr std::int32_t kStallTitleStepMs = 100;

// A Ping carrying `epoc` went out at `now`.
void NotePingSent(client::ServerLiveness& liveness, std::int64_t epoc, platform::Micros now);
// A Pong brought `epoc` back: it answers the Ping that carried it and every one before it.
void NotePongReceived(client::ServerLiveness& liveness, std::int64_t epoc);
// Bytes arrived from the server.
void NoteBytesReceived(client::ServerLiveness& liveness);

// At every dispatch tick, after its lines: when the server was last heard from, the stall in the
// title and the network graph, and the loss of a connection gone silent.
void WatchSilence(const Connection& connection, platform::Micros now);

}  // namespace net
