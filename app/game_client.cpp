#include "game_client.h"

#include "dispatch_hooks.h"
#include "net/connection.h"
#include "net/latency_probe.h"
#include "net/line_transport.h"
#include "platform/socket/threaded_resolver.h"
#include "play/frame_step.h"
#include "play/keyboard.h"
#include "ui/window_layout.h"
#include "ui/game_window_layout.h"
#include "ui/status_title.h"
#include "window_activation.h"

namespace app {

namespace {

// Every handler the game window's layout may name, each given only the parts of the window it uses.
ui::HandlerTable GameWindowHandlers(GameWindow& window) {
  ui::HandlerTable table;
  table.notify = {
      {"OnWindowActivated", [&window] { OnWindowActivated(window); }},
      {"OnSocketConnected", [&window] { net::OnSocketConnected(window); }},
      {"RunDispatchTick", [&window] { RunDispatchTick(window); }},
      {"OnReconnectTimer", [&window] { net::OnReconnectTimer(window.Link()); }},
      {"SendPing", [&window] { net::SendPing(window.Link()); }},
      {"RunFrame", [&window] { play::RunFrame(window.Scene()); }},
      {"SampleFrameRate", [&window] { ui::SampleFrameRate(window, window.state); }},
      {"OnReportTimer", [&window] { play::OnReportTimer(window.Controls()); }},
  };
  table.key = {
      {"OnKeyPressed", [&window](std::uint16_t key) { play::OnKeyPressed(window.Controls(), key); }},
      {"OnKeyReleased", [&window](std::uint16_t key) { play::OnKeyReleased(window.Controls(), key); }},
  };
  table.socket_error = {
      {"OnSocketError", [&window](std::int32_t code) { net::OnSocketError(window.Connection(), code); }}};
  table.receive = {{"OnSocketReceive", [&window](const char* buf, std::int32_t len) {
                      net::OnSocketReceive(window.state.connection, buf, len);
                    }}};
  table.context_popup = {
      {"OnLocalAvatarContextPopup", [&window] { play::OnLocalAvatarContextPopup(*window.localAvatar); }}};
  return table;
}

ui::WindowLayout WithSettings(ui::WindowLayout layout, const ClientSettings& settings) {
  for (ui::ComponentLayout& component : layout.components) {
    if (auto* client = std::get_if<ui::TcpClientLayout>(&component)) {
      if (settings.host) client->remoteHost = *settings.host;
      if (settings.port) client->remotePort = *settings.port;
    }
  }
  return layout;
}

}  // namespace

GameClient::GameClient(platform::EventLoop& loop, const ClientSettings& settings)
    : system_resolver_(settings.resolver != nullptr ? nullptr : std::make_unique<platform::ThreadedResolver>(loop)),
      window(loop, state),
      updateNotice(loop) {
  platform::HostResolver* resolver = settings.resolver != nullptr ? settings.resolver : system_resolver_.get();
  ui::LoadWindow(window, WithSettings(ui::GameWindowLayout(), settings), GameWindowHandlers(window), [this, resolver] {
    window.ResolveComponents();
    // Before the socket's first connect, made once the whole layout has loaded.
    window.socket->SetResolver(resolver);
  });
  // The title is the status display from the first frame on, even while the server's name is
  // still being looked up and no socket call has reported anything yet.
  window.RefreshStatusTitle();
  ui::HandlerTable update_handlers;
  update_handlers.notify = {{"OnUpdateNoticeCreate", [this] { ui::OnUpdateNoticeCreate(updateNotice); }}};
  ui::LoadWindow(updateNotice, ui::UpdateNoticeLayout(), update_handlers, [this] { updateNotice.ResolveComponents(); });
}

GameClient::~GameClient() = default;

}  // namespace app
