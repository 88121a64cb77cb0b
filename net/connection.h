#pragma once

#include <cstdint>

#include <string_view>

namespace ui {
class GameWindow;
}

namespace net {

// What the title shows of the connection.
inline constexpr std::u16string_view kConnectedStatus = u"Client Connected!";
inline constexpr std::u16string_view kDisconnectedStatus = u"Client Disconnected!";

// Everything the client learns about its connection arrives here, as a Winsock code, from
// inside whichever socket call failed. 10035 (would block: an idle pump, a connect under way)
// means "Client Connected!" once the connection is up; 10054 and 10057 mean the connection is
// gone: close, stop the frame-rate sampler, forget every remote player and every line still
// waiting to go out, and retry every 3 s from then on. Every other code is ignored.
void OnSocketError(ui::GameWindow& form, std::int32_t socket_error);

// A connect that succeeded at once.
void OnSocketConnected(ui::GameWindow& form);

// Connect (a new socket when closed, else a second connect whose code is ignored), log, pump once.
void ReconnectAttempt(ui::GameWindow& form);
void OnReconnectTimer(ui::GameWindow& form);

}  // namespace net
