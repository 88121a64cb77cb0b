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
ui::HandlerTable GameFormHandlers(TForm3& form) {
  auto on = [&form](void (*handler)(TForm3&)) { return [&form, handler] { handler(form); }; };
  ui::HandlerTable table;
  table.notify = {
      {"FormActivate", on(FormActivate)},
      {"TcpClient1Connect", on(TcpClient1Connect)},
      {"RecieveJSONTimer", on(RecieveJSONTimer)},
      {"reconnectTimerTimer", on(reconnectTimerTimer)},
      {"pingTimerTimer", on(pingTimerTimer)},
      {"gameTimerTimer", on(gameTimerTimer)},
      {"Timer1Timer", on(Timer1Timer)},
      {"sendPositionTimer", on(sendPositionTimer)},
  };
  table.key = {
      {"FormKeyDown", [&form](std::uint16_t& key) { FormKeyDown(form, key); }},
      {"FormKeyUp", [&form](std::uint16_t& key) { FormKeyUp(form, key); }},
  };
  table.socket_error = {{"TcpClient1Error", [&form](std::int32_t code) { TcpClient1Error(form, code); }}};
  table.receive = {{"TcpClient1Receive", [&form](const char* buf, std::int32_t& len) { TcpClient1Receive(form, buf, len); }}};
  table.context_popup = {{"Shape1ContextPopup", [&form](int, int, bool&) { Shape1ContextPopup(form); }}};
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
  update_handlers.notify = {{"FormCreate", [this] { UpdateFormCreate(update_form); }}};
  ui::LoadForm(update_form, ui::UpdateFormLayout(), update_handlers, [this] { update_form.ResolveComponents(); });
}

GameClient::~GameClient() = default;
