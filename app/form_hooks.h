#pragma once

#include "protocol/client_hooks.h"

namespace ui {
class GameWindow;
}

// The dispatcher's view of the connection and the console.
class FormHooks final : public protocol::ClientHooks {
 public:
  explicit FormHooks(ui::GameWindow& form) : form_(form) {}

  void LogLine(std::u16string_view line) override;
  void SendLine(std::u16string_view line) override;
  std::size_t ReceiveWaitingLines(std::size_t budget) override;
  void HandlePong() override;

 private:
  ui::GameWindow& form_;
};

// The dispatch tick: what is waiting in the socket into actions.
void RunDispatchTick(ui::GameWindow& form);
