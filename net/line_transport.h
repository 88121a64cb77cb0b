#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "client/client_state.h"
#include "client/log.h"
#include "link.h"

namespace net {

// Wire framing: Windows-1252 text, every line ended by CR LF.
//   out: one send per line. A line never goes out in part: what the socket of a connection that
//        is up does not take waits in a small queue, sent first at the next send or pump; when
//        the queue is full, whole lines are dropped and counted in one console line. Before
//        the connection is up (a connect under way) or while closed, a refused line is lost.
//   in:  each pump looks ahead at most 511 bytes at a time and takes up to and including the
//        first CR LF, so one pump moves one line into receiveBuffer; a dispatch tick runs
//        pumps until the socket has nothing more or the tick has taken its share.

void SendLine(const Link& link, std::u16string_view text);
// A lost connection takes the lines still waiting to go out with it.
void ForgetUnsentLines(client::ConnectionState& connection, client::Log& log);
void PumpReceive(const Link& link);
// Pumps until the socket has nothing more or `budget` bytes have moved; returns the bytes moved.
std::size_t ReceiveWaitingLines(const Link& link, std::size_t budget);
// The socket client's receive event: appends the bytes taken; a zero byte among them ends its line.
void OnSocketReceive(client::ConnectionState& connection, const char* buf, std::int32_t len);

}  // namespace net
