#pragma once

// A connect attempt to addresses that drop every packet would wait on the system for minutes (a
// SYN is retried for some two minutes on Linux, for each address of a race), the status empty and
// no retry coming. The attempt is given a bound of its own: once its server's addresses are known,
// it has kConnectLimit to connect on one of them, its whole race included, or it counts as a
// failed attempt ("Could not connect to A or B: it timed out (10060)"), and the 3 s retries follow.
// An attempt that connects in time is never touched: the watch asks the socket nothing that it
// would not have asked anyway, and reads no clock.
#include "connection.h"
#include "platform/core/clock.h"

namespace net {

inline constexpr platform::Micros kConnectLimit = 10'000'000;

// At every dispatch tick, after its pump: how long the attempt under way has been connecting, and
// its end when that is too long.
void WatchConnectAttempt(const Connection& connection, platform::Micros now);

}  // namespace net
