#pragma once

#include <cstdint>

#include "client/client_state.h"
#include "client/status_display.h"
#include "link.h"
#include "platform/core/clock.h"
#include "platform/core/wall_clock.h"

namespace net {

struct UtcTime {
  int year, month, day, hour, minute, second, millisecond;
};

// UTC milliseconds since 1970, computed through a day count held in a double (days since
// 1899-12-30, the fraction of the day after the point): often one below the exact count, never
// above it.
std::int64_t EpochMillisAt(const UtcTime& time);
std::int64_t EpochMillis(const platform::WallClock& clock = platform::SystemWallClock());

// Once a second, at `now` on the loop's clock: a "Ping" carrying our clock; the server sends it
// back in a "Pong".
void SendPing(const Link& link, platform::Micros now, const platform::WallClock& clock = platform::SystemWallClock());
enum class PongOutcome { kMeasured, kIgnored };

// The latency of a "Pong" handled at `now` on the loop's clock. One that returns the "epoc" of a
// Ping still waiting for it, exactly as sent, is answered in the time since that Ping went out,
// on the loop's clock, which a step of the time of day does not move. Any other is the distance
// between its "epoc" and the time of day now, whichever side it lies on; such a "Pong" whose
// "epoc" is not a whole number of milliseconds within a day of now is ignored. One that counts
// answers its Ping, and the title shows the latency again instead of a wait.
PongOutcome HandlePong(client::ClientState& state, client::StatusDisplay& status, platform::Micros now,
                       const platform::WallClock& clock = platform::SystemWallClock());

}  // namespace net
