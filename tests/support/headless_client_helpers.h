#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "tests/support/headless_client.h"
#include "net/connection.h"
#include "text/codepage.h"

// Steps the virtual clock one millisecond at a time until `done` holds; how many milliseconds
// that took, or -1 when it did not happen within `max_ms`.
template <typename Predicate>
std::int64_t MsUntil(HeadlessClient& game, Predicate done, std::int64_t max_ms) {
  for (std::int64_t ms = 0; ms <= max_ms; ++ms) {
    if (done()) return ms;
    game.RunForMs(1);
  }
  return -1;
}

inline std::size_t CountLogged(const HeadlessClient& game, std::string_view line) {
  return static_cast<std::size_t>(std::count(game.log.begin(), game.log.end(), line));
}

// Runs the client until the server has read a line that starts with `start`, passing over the
// others (the pings that go out every second); the line is left in `line`.
inline bool RunUntilServerReads(HeadlessClient& game, std::string_view start, std::string& line,
                                std::int64_t max_ms = 5000) {
  return game.RunUntil(
      [&] {
        std::string read;
        while (game.server.ReadLine(read, 0)) {
          if (read.starts_with(start)) {
            line = read;
            return true;
          }
        }
        return false;
      },
      max_ms);
}

inline constexpr std::u16string_view kConnected = net::kConnectedStatus;
inline constexpr std::u16string_view kDisconnected = net::kDisconnectedStatus;

// The login reply this client sends, as the server reads it.
inline std::string LoginReply(HeadlessClient& game) {
  return "{\"Type\": \"PlayerConnect\", \"Username\": \"" + text::ToUtf8(game.State().username) + "\"}";
}
inline constexpr std::string_view kReconnecting = "Attempting to Reconnect!";
