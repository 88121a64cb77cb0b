#include "form_hooks.h"

#include <string>

#include "log_line.h"
#include "net/latency_probe.h"
#include "net/line_transport.h"
#include "protocol/dispatch.h"
#include "ui/game_form.h"
#include "ui/status_title.h"

void FormHooks::LogLine(std::u16string_view line) { ::LogLine(line); }

void FormHooks::RefreshStatusTitle() { ::RefreshStatusTitle(form_); }

void FormHooks::SendLine(std::u16string_view line) { ::SendLine(form_, line); }

void FormHooks::PumpReceive() { ::PumpReceive(form_); }

void FormHooks::HandlePong() { ::HandlePong(form_); }

bool FormHooks::AvatarExists(std::u16string_view player) { return FindAvatar(form_, player) != nullptr; }

bool FormHooks::CreateAvatar(std::u16string_view player) {
  std::u16string name = u"Player_";
  name += player;
  if (name.size() > kMaxComponentName || !platform::IsValidComponentName(name)) return false;
  auto& avatar = form_.Create<platform::Shape>(&form_);
  avatar.SetName(std::move(name));
  // Hidden, so the platform never paints it: what is seen of it is what the frame step draws.
  avatar.SetVisible(false);
  return true;
}

void FormHooks::DestroyAvatar(std::u16string_view player) {
  if (platform::Shape* avatar = FindAvatar(form_, player)) form_.Destroy(*avatar);
}

void RecieveJSONTimer(TForm3& form) {
  ClientState& state = form.state;
  FormHooks hooks(form);
  protocol::DispatchReceivedLines({.receiveBuffer = state.receiveBuffer,
                                   .lastMessage = state.lastMessage,
                                   .username = state.username,
                                   .roster = {state.playerNames, state.playerPositions}},
                                  hooks);
}
