#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/socket/tcp_client.h"

// Records the socket client's error codes and receive sizes on their way to the game's own
// handlers, which still run; the handlers are put back when the recorder goes.
class SocketEvents {
 public:
  explicit SocketEvents(platform::TcpClient& client)
      : client_(client), on_error_(client.onError), on_receive_(client.onReceive) {
    client.onError = [this](std::int32_t code) {
      errors.push_back(code);
      if (on_error_) on_error_(code);
    };
    client.onReceive = [this](const char* buf, std::int32_t len) {
      receives.push_back(len);
      if (on_receive_) on_receive_(buf, len);
    };
  }
  ~SocketEvents() {
    client_.onError = on_error_;
    client_.onReceive = on_receive_;
  }
  SocketEvents(const SocketEvents&) = delete;
  SocketEvents& operator=(const SocketEvents&) = delete;

  std::vector<std::int32_t> errors;
  std::vector<std::int32_t> receives;

 private:
  platform::TcpClient& client_;
  std::function<void(std::int32_t)> on_error_;
  std::function<void(const char*, std::int32_t)> on_receive_;
};
