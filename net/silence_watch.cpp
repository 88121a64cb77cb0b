#include "silence_watch.h"

#include <algorithm>
#include <string>

namespace net {

namespace {

// How long the oldest unanswered Ping has waited, in ms, when that counts as a stall; else 0.
std::int32_t StallWait(const client::ClientState& state, platform::Micros now) {
  const client::ServerLiveness& liveness = state.connection.liveness;
  if (!liveness.answersPings || liveness.pingsInFlight.empty()) return 0;
  const platform::Micros waited = now - liveness.pingsInFlight.front().sentAt;
  if (waited <= client::kStallAfter) return 0;
  // Bounded by the silence limit, which ends the connection long before this could overflow.
  const auto waited_ms = static_cast<std::int32_t>(std::min<platform::Micros>(waited / 1000, INT32_MAX));
  return waited_ms > state.ping ? waited_ms : 0;
}

// What the console says of a connection lost to silence: the limit in whole seconds, from the
// constant, so that the line and the watch cannot disagree.
std::u16string SilenceLine() {
  static_assert(kSilenceLimit % 1'000'000 == 0, "the line says the limit in whole seconds");
  std::u16string line = u"Connection lost: nothing received from the server for ";
  for (const char digit : std::to_string(kSilenceLimit / 1'000'000)) line += static_cast<char16_t>(digit);
  return line + u" s (10060)";
}

void ShowStall(const Connection& connection, platform::Micros now) {
  client::ClientState& state = connection.link.state;
  const std::int32_t wait = StallWait(state, now);
  const bool changed =
      wait == 0 ? state.pingWait != 0 : state.pingWait == 0 || wait - state.pingWait >= kStallTitleStepMs;
  if (!changed) return;
  state.pingWait = wait;
  connection.status.RefreshStatusTitle();
}

}  // namespace

void NotePingSent(client::ServerLiveness& liveness, std::int64_t epoc, platform::Micros now) {
  if (liveness.pingsInFlight.size() >= client::ServerLiveness::kMostPingsInFlight) return;
  liveness.pingsInFlight.push_back({epoc, now});
}

void NotePongReceived(client::ServerLiveness& liveness, std::int64_t epoc) {
  liveness.answersPings = true;
  std::vector<client::PingInFlight>& pings = liveness.pingsInFlight;
  const auto answered =
      std::find_if(pings.begin(), pings.end(), [epoc](const client::PingInFlight& ping) { return ping.epoc == epoc; });
  if (answered != pings.end()) {
    pings.erase(pings.begin(), answered + 1);
    return;
  }
  // Not the clock of a Ping noted here: it still answers the Pings that carried an earlier one.
  std::erase_if(pings, [epoc](const client::PingInFlight& ping) { return ping.epoc <= epoc; });
}

void NoteBytesReceived(client::ServerLiveness& liveness) { liveness.heardSinceTick = true; }

void WatchSilence(const Connection& connection, platform::Micros now) {
  client::ClientState& state = connection.link.state;
  if (!state.rules.noticeSilentLinks) return;
  client::ServerLiveness& liveness = state.connection.liveness;
  if (liveness.heardSinceTick) {
    liveness.heardSinceTick = false;
    liveness.lastHeardAt = now;
  }
  if (!liveness.answersPings) return;
  const platform::Micros silence = now - liveness.lastHeardAt;
  state.networkGraph.NoteSilence(silence);
  if (silence >= kSilenceLimit) {
    LoseConnection(connection, SilenceLine());
    return;
  }
  ShowStall(connection, now);
}

}  // namespace net
