#include "dispatch.h"

#include <string>

#include "decimal_text.h"
#include "line_splitter.h"
#include "message_formats.h"

namespace protocol {

namespace {

// Acts on one parsed line; true when a roster operation refused it.
bool ActOnMessage(DispatchState& state, ClientHooks& client) {
  const JsonObject* message = AsObject(state.lastMessage);
  // A line that holds no JSON object (refused, blank, an array, a string, a bare word) has been
  // logged like any other and is skipped; the tick goes on with the next line.
  if (message == nullptr) return false;
  const std::u16string kind = MemberAsString(message, u"Type");
  if (kind == u"Pong") client.HandlePong();
  if (kind == u"Login") client.SendLine(FormatPlayerConnect(state.username));
  if (kind == u"PlayerConnect") return AddRemotePlayer(MemberAsString(message, u"Username"), state.roster, client);
  if (kind == u"PlayerRemove") return RemoveRemotePlayer(MemberAsString(message, u"Username"), state.roster, client);
  if (kind == u"PlayerTick") {
    return RetargetRemotePlayer(MemberAsString(message, u"Username"), MemberAsInteger(message, u"X"),
                                MemberAsInteger(message, u"Y"), state.roster, client);
  }
  return false;
}

}  // namespace

void DispatchReceivedLines(DispatchState state, ClientHooks& client) {
  // Handlers below may send, and a send may fail and close the socket, but nothing here lets
  // the pump run before the end, so the buffer cannot change under the split.
  const std::u16string received = std::move(state.receiveBuffer);
  state.receiveBuffer.clear();
  const SplitText split = SplitLines(received);
  for (std::u16string_view line : split.lines) {
    client.LogLine(line);
    state.lastMessage = ParseJson(line);
    if (ActOnMessage(state, client)) break;
  }
  // Lines after a refused one are discarded with the buffer; the start of a line still arriving
  // is not one of them: it waits for the rest of its line.
  if (split.unfinished.size() > kMaxUnfinishedLine) {
    client.LogLine(u"Dropped an unfinished line of " +
                   DecimalText(static_cast<std::int64_t>(split.unfinished.size())) + u" characters");
  } else {
    state.receiveBuffer.assign(split.unfinished);
  }
  client.PumpReceive();
}

void DropUnfinishedLine(std::u16string& receiveBuffer) {
  // A final CR stays: nothing can follow it now, so it ends its line either way.
  const std::size_t last_end = receiveBuffer.find_last_of(u"\r\n");
  receiveBuffer.resize(last_end == std::u16string::npos ? 0 : last_end + 1);
}

}  // namespace protocol
