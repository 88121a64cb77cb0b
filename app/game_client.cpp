/*
 * Builds the client from its settings: the layout is copied and adjusted, the log, rules and keys
 * are prepared, and only then is the game window loaded, since loading can start the connection.
 */
#include "game_client.h"

#include <variant>

#include "platform/socket/threaded_resolver.h"
#include "screenshot_files.h"
#include "play/key_bindings.h"
#include "text/codepage.h"
#include "ui/game_window_layout.h"
#include "ui/load_window.h"

namespace app {

namespace {

ui::WindowLayout<ui::GameWindowForm> WithSettings(ui::WindowLayout<ui::GameWindowForm> layout,
                                                  const ClientSettings& settings) {
  for (ui::ComponentLayout<ui::GameWindowForm>& component : layout.components) {
    if (auto* client = std::get_if<ui::TcpClientLayout<ui::GameWindowForm>>(&component)) {
      // Host and port are replaced separately, so a host given alone keeps the layout's port.
      if (settings.host) client->remoteHost = *settings.host;
      if (settings.port) client->remotePort = *settings.port;
    }
  }
  if (const std::optional<platform::WindowPlace>& place = settings.windowStart.place) {
    layout.window.left = place->left;
    layout.window.top = place->top;
    layout.window.clientWidth = place->clientWidth;
    layout.window.clientHeight = place->clientHeight;
  }
  return layout;
}

}  // namespace

// Members are built in the order the header declares them, so `window` must stay below the state,
// log, console and generator it is handed.
GameClient::GameClient(platform::EventLoop& loop, const ClientSettings& settings)
    : system_resolver_(settings.resolver != nullptr ? nullptr : std::make_unique<platform::ThreadedResolver>(loop)),
      log(settings.logSink, settings.logToStandardOutput),
      random(settings.randomSeed),
      window(loop, state, log, console, random,
             settings.wallClock != nullptr ? *settings.wallClock : platform::SystemWallClock(),
             settings.pictureFiles != nullptr ? *settings.pictureFiles : SystemPictureFiles()),
      updateNotice(loop) {
  state.rules = settings.rules;
  const play::KeyBindings bindings =
      play::LoadKeyBindings(settings.keySettings, settings.rules.quoteSettingsAsText ? play::Quoting::kWholeCharacters
                                                                                     : play::Quoting::kBytes);
  for (const std::string& message : bindings.messages) log.Line(text::FromUtf8(message));
  if (settings.windowStart.message) log.Line(text::FromUtf8(*settings.windowStart.message));
  window.movementKeys = bindings.keys;
  // The same test as in the initialiser list, so one of the two resolvers is there.
  platform::HostResolver* resolver = settings.resolver != nullptr ? settings.resolver : system_resolver_.get();
  // `settings` is captured by reference and may be a temporary of the caller, so this callback
  // must not be kept for use after the constructor.
  ui::LoadWindow(window, WithSettings(ui::GameWindowLayout(), settings), [this, resolver, &settings] {
    // Before the socket's first connect, made once the whole layout has loaded.
    window.socket->SetResolver(resolver);
    if (settings.socketCalls != nullptr) window.socket->SetCalls(settings.socketCalls);
  });
  // The title is the status display from the first frame on, even while the server's name is
  // still being looked up and no socket call has reported anything yet.
  window.RefreshStatusTitle();
  ui::LoadWindow(updateNotice, ui::UpdateNoticeLayout());
}

// Defaulted here because deleting through the unique_ptr needs the full HostResolver type, which
// the header only forward-declares.
GameClient::~GameClient() = default;

}  // namespace app
