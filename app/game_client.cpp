#include "game_client.h"

#include "form_handlers.h"
#include "form_hooks.h"
#include "net/connection.h"
#include "net/latency_probe.h"
#include "net/line_transport.h"
#include "play/frame_step.h"
#include "play/keyboard.h"
#include "ui/form_layout.h"
#include "ui/game_form_layout.h"
#include "ui/status_title.h"

namespace {

// Every handler the game window's layout may name.
ui::HandlerTable GameFormHandlers(ui::GameWindow& form) {
  auto on = [&form](void (*handler)(ui::GameWindow&)) { return [&form, handler] { handler(form); }; };
  ui::HandlerTable table;
  table.notify = {
      {"OnWindowActivated", on(OnWindowActivated)},
      {"OnSocketConnected", on(net::OnSocketConnected)},
      {"RunDispatchTick", on(RunDispatchTick)},
      {"OnReconnectTimer", on(net::OnReconnectTimer)},
      {"SendPing", on(net::SendPing)},
      {"RunFrame", on(play::RunFrame)},
      {"SampleFrameRate", on(ui::SampleFrameRate)},
      {"OnReportTimer", on(play::OnReportTimer)},
  };
  table.key = {
      {"OnKeyPressed", [&form](std::uint16_t& key) { play::OnKeyPressed(form, key); }},
      {"OnKeyReleased", [&form](std::uint16_t& key) { play::OnKeyReleased(form, key); }},
  };
  table.socket_error = {{"OnSocketError", [&form](std::int32_t code) { net::OnSocketError(form, code); }}};
  table.receive = {{"OnSocketReceive", [&form](const char* buf, std::int32_t& len) { net::OnSocketReceive(form, buf, len); }}};
  table.context_popup = {{"OnLocalAvatarContextPopup", [&form](int, int, bool&) { play::OnLocalAvatarContextPopup(form); }}};
  return table;
}

ui::FormLayout WithSettings(ui::FormLayout layout, const ClientSettings& settings) {
  for (ui::ComponentLayout& component : layout.components) {
    if (auto* client = std::get_if<ui::TcpClientLayout>(&component)) {
      if (settings.host) client->remote_host = *settings.host;
      if (settings.port) client->remote_port = *settings.port;
    }
  }
  return layout;
}

}  // namespace

GameClient::GameClient(platform::EventLoop& loop, const ClientSettings& settings)
    : form(loop, state), update_form(loop) {
  ui::LoadForm(form, WithSettings(ui::GameFormLayout(), settings), GameFormHandlers(form),
               [this] { form.ResolveComponents(); });
  ui::HandlerTable update_handlers;
  update_handlers.notify = {{"FormCreate", [this] { ui::OnUpdateWindowCreate(update_form); }}};
  ui::LoadForm(update_form, ui::UpdateFormLayout(), update_handlers, [this] { update_form.ResolveComponents(); });
}

GameClient::~GameClient() = default;
