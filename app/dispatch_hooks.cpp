/*
 * Joins the protocol dispatcher to the game window. RunDispatchTick passes it the connection's
 * receive state and a DispatchHooks, through which it can log, send, fetch waiting lines and
 * report a pong, then runs the connection's two watches.
 */
#include "dispatch_hooks.h"

#include "game_window.h"
#include "net/connect_deadline.h"
#include "net/latency_probe.h"
#include "net/line_transport.h"
#include "net/silence_watch.h"
#include "protocol/dispatch.h"

namespace app {

void DispatchHooks::LogLine(std::u16string_view line) { window_.log.Line(line); }

void DispatchHooks::SendLine(std::u16string_view line) { net::SendLine(window_.Link(), line); }

std::size_t DispatchHooks::ReceiveWaitingLines(std::size_t budget) {
  return net::ReceiveWaitingLines(window_.Link(), budget);
}

void DispatchHooks::HandlePong() {
  client::ClientState& state = window_.state;
  const platform::Micros now = window_.Loop().TimerDueAt();
  if (net::HandlePong(state, window_, now, window_.wallClock) == net::PongOutcome::kIgnored) {
    state.networkGraph.CountIgnoredPong();
    return;
  }
  // An ignored pong has returned by now, so it is counted but does not put the previous ping on
  // the graph a second time.
  state.networkGraph.AddPing(now, state.ping);
}

void RunDispatchTick(GameWindow& window) {
  const platform::Micros now = window.Loop().TimerDueAt();
  client::ClientState& state = window.state;
  DispatchHooks client(window);
  // Needs its name: an unnamed batch would end at once, while this one lasts until the function
  // returns and so covers the watches' lines too.
  const client::Log::Batch logged_together(window.log);
  const std::size_t lines =
      protocol::DispatchReceivedLines({.receiveBuffer = state.connection.receiveBuffer,
                                       .lastLineEndedWithCr = state.connection.lastLineEndedWithCr,
                                       .lastMessage = state.connection.lastMessage,
                                       .username = state.username,
                                       .roster = state.connection.roster,
                                       .connectionsLost = state.connection.connectionsLost},
                                      client, window.remoteAvatars);
  state.networkGraph.CountLinesReceived(lines);
  // The watches come after the dispatch, so that lines received in this tick are handled before
  // the silence is judged.
  net::WatchSilence(window.Connection(), now);
  net::WatchConnectAttempt(window.Connection(), now);
}

}  // namespace app
