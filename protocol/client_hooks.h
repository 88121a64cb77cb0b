#pragma once

#include <cstddef>
#include <string_view>

namespace protocol {

// What the roster asks of the rest of the client: the console, the title and the window that
// owns the remote avatars. The protocol code itself knows nothing of windows or sockets, so it
// can be tested and fuzzed on its own.
class RosterHooks {
 public:
  virtual ~RosterHooks() = default;

  virtual void LogLine(std::u16string_view line) = 0;
  virtual void RefreshStatusTitle() = 0;

  // Remote avatars are looked up ignoring the case of A-Z, as window components are.
  virtual bool AvatarExists(std::u16string_view player) = 0;
  // Creates the hidden avatar "Player_" + player; false when the window refuses the name.
  virtual bool CreateAvatar(std::u16string_view player) = 0;
  virtual void DestroyAvatar(std::u16string_view player) = 0;
};

// What the dispatch tick asks of the connection and the console.
class ClientHooks {
 public:
  virtual ~ClientHooks() = default;

  virtual void LogLine(std::u16string_view line) = 0;
  virtual void SendLine(std::u16string_view line) = 0;
  // Receive pumps, each moving at most one line (or 64 KiB of a longer one) from the socket into
  // the receive buffer, until one finds nothing waiting or `budget` bytes have moved. Returns
  // the bytes moved.
  virtual std::size_t ReceiveWaitingLines(std::size_t budget) = 0;
  // The latency update for the "Pong" that was parsed last.
  virtual void HandlePong() = 0;
};

}  // namespace protocol
