#include "dispatch.h"

#include <string>
#include <vector>

#include "decimal_text.h"
#include "line_splitter.h"
#include "message_formats.h"

namespace protocol {

namespace {

// Acts on one parsed line. What the roster did needs no handling here: a refusal changes nothing
// and costs only its own line.
void ActOnMessage(DispatchState& state, ClientHooks& client, RosterHooks& roster) {
  const JsonObject* message = AsObject(state.lastMessage);
  // A line that holds no JSON object (refused, blank, an array, a string, a bare word) has been
  // logged like any other and is skipped.
  if (message == nullptr) return;
  const std::u16string kind = MemberAsString(message, u"Type");
  if (kind == u"Pong") client.HandlePong();
  if (kind == u"Login") client.SendLine(FormatPlayerConnect(state.username));
  if (kind == u"PlayerConnect") AddRemotePlayer(MemberAsString(message, u"Username"), state.roster, roster);
  if (kind == u"PlayerRemove") RemoveRemotePlayer(MemberAsString(message, u"Username"), state.roster, roster);
  if (kind == u"PlayerTick") {
    RetargetRemotePlayer(MemberAsString(message, u"Username"), MemberAsInteger(message, u"X"),
                         MemberAsInteger(message, u"Y"), state.roster, roster);
  }
}

// Moves the lines whose end has arrived out of the buffer and leaves only the start of a line
// still arriving there, where a connection lost during this tick (a failed send) can drop it.
// The returned views point into `taken`.
std::vector<std::u16string_view> TakeCompleteLines(std::u16string& buffer, bool& last_line_ended_with_cr,
                                                   std::u16string& taken) {
  if (buffer.empty()) return {};
  if (last_line_ended_with_cr && buffer.front() == u'\n') buffer.erase(0, 1);
  const SplitText split = SplitLines(buffer);
  last_line_ended_with_cr = split.endsWithCr;
  const auto offset = [&buffer](std::u16string_view part) {
    return static_cast<std::size_t>(part.data() - buffer.data());
  };
  const std::size_t consumed = offset(split.unfinished);
  taken.assign(buffer, 0, consumed);
  std::vector<std::u16string_view> lines;
  lines.reserve(split.lines.size());
  for (std::u16string_view line : split.lines) {
    lines.push_back(std::u16string_view(taken).substr(offset(line), line.size()));
  }
  buffer.resize(consumed + split.unfinished.size());  // anything after a NUL goes
  buffer.erase(0, consumed);
  return lines;
}

}  // namespace

std::size_t DispatchReceivedLines(DispatchState state, ClientHooks& client, RosterHooks& roster) {
  client.ReceiveWaitingLines(kMaxBytesPerTick);
  // A loss while the pumps ran has already logged and dropped what its connection delivered.
  const std::uint64_t losses_before = state.connectionsLost;
  std::u16string taken;
  const std::vector<std::u16string_view> lines =
      TakeCompleteLines(state.receiveBuffer, state.lastLineEndedWithCr, taken);
  for (std::u16string_view line : lines) {
    client.LogLine(line);
    if (state.connectionsLost != losses_before) continue;
    state.lastMessage = ParseJson(line);
    ActOnMessage(state, client, roster);
  }
  // The start of a line still arriving waits for the rest of its line, unless it has grown past
  // all reason.
  if (state.receiveBuffer.size() > kMaxUnfinishedLine) {
    client.LogLine(u"Dropped an unfinished line of " +
                   DecimalText(static_cast<std::int64_t>(state.receiveBuffer.size())) + u" characters");
    state.receiveBuffer.clear();
  }
  return lines.size();
}

void DropReceivedLines(std::u16string& receive_buffer, bool& last_line_ended_with_cr,
                       const std::function<void(std::u16string_view)>& log_line) {
  std::u16string taken;
  for (std::u16string_view line : TakeCompleteLines(receive_buffer, last_line_ended_with_cr, taken)) log_line(line);
  receive_buffer.clear();
  // The next connection's bytes start a stream of their own.
  last_line_ended_with_cr = false;
}

}  // namespace protocol
