#pragma once

#include "protocol/client_hooks.h"

namespace app {
class GameWindow;

// The dispatcher's view of the connection and the console.
class DispatchHooks final : public protocol::ClientHooks {
 public:
  explicit DispatchHooks(GameWindow& window) : window_(window) {}

  void LogLine(std::u16string_view line) override;
  void SendLine(std::u16string_view line) override;
  std::size_t ReceiveWaitingLines(std::size_t budget) override;
  void HandlePong() override;

 private:
  GameWindow& window_;
};

// The dispatch tick: what is waiting in the socket into actions.
void RunDispatchTick(GameWindow& window);

}  // namespace app
