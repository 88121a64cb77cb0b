/*
 * Joins the protocol dispatcher to a game form: RunDispatchTick passes it the form's receive
 * state, and FormHooks turns its requests into calls on that form, except for logging, which goes
 * to a free function.
 */
#include "form_hooks.h"

#include "client/log_line.h"
#include "net/latency_probe.h"
#include "net/line_transport.h"
#include "protocol/dispatch.h"
#include "ui/game_form.h"
#include "ui/remote_avatars.h"

void FormHooks::LogLine(std::u16string_view line) { client::LogLine(line); }

void FormHooks::SendLine(std::u16string_view line) { net::SendLine(form_, line); }

std::size_t FormHooks::ReceiveWaitingLines(std::size_t budget) { return net::ReceiveWaitingLines(form_, budget); }

void FormHooks::HandlePong() { net::HandlePong(form_); }

void RunDispatchTick(ui::GameWindow& form) {
  client::ClientState& state = form.state;
  FormHooks client(form);
  // The hooks and this roster are made anew on each tick, so anything that must last between ticks
  // belongs in form.state.
  ui::WindowRoster roster(form);
  protocol::DispatchReceivedLines({.receiveBuffer = state.receiveBuffer,
                                   .lastLineEndedWithCr = state.lastLineEndedWithCr,
                                   .lastMessage = state.lastMessage,
                                   .username = state.username,
                                   .roster = state.roster},
                                  client, roster);
}
