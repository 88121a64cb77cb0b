#pragma once

#include <string>

#include "client_hooks.h"
#include "json_reader.h"
#include "roster.h"

namespace protocol {

// The client's fields one dispatch tick works on.
struct DispatchState {
  std::u16string& receiveBuffer;
  JsonRef& lastMessage;
  const std::u16string& username;
  RosterLists roster;
};

// A line that never ends must not grow the buffer without bound: past this many characters the
// unfinished line is dropped, with a log line.
inline constexpr std::size_t kMaxUnfinishedLine = 1 << 20;

// When the connection is lost, the start of a line still arriving can never be finished: this
// drops it and keeps the lines whose end has arrived. Left in the buffer, it would run on into
// the first line of the next connection.
void DropUnfinishedLine(std::u16string& receiveBuffer);

// One dispatch tick: every line whose end has arrived is logged, parsed and acted on, in order,
// until a roster operation refuses one; the unfinished rest waits for its line end; then one
// receive pump brings what the next tick will see.
void DispatchReceivedLines(DispatchState state, ClientHooks& client);

}  // namespace protocol
