#pragma once

#include "protocol/client_hooks.h"

class GameWindow;

// The dispatcher's view of the connection and the console.
class FormHooks final : public protocol::ClientHooks {
 public:
  explicit FormHooks(GameWindow& form) : form_(form) {}

  void LogLine(std::u16string_view line) override;
  void SendLine(std::u16string_view line) override;
  std::size_t ReceiveWaitingLines(std::size_t budget) override;
  void HandlePong() override;

 private:
  GameWindow& form_;
};

// The dispatch tick: what is waiting in the socket into actions.
void RunDispatchTick(GameWindow& form);
