#pragma once

#include "protocol/client_hooks.h"

class TForm3;

// The dispatcher's and the roster's view of the game window.
class FormHooks final : public protocol::ClientHooks {
 public:
  explicit FormHooks(TForm3& form) : form_(form) {}

  void LogLine(std::u16string_view line) override;
  void RefreshStatusTitle() override;
  void SendLine(std::u16string_view line) override;
  void PumpReceive() override;
  void HandlePong() override;
  bool AvatarExists(std::u16string_view player) override;
  bool CreateAvatar(std::u16string_view player) override;
  void DestroyAvatar(std::u16string_view player) override;

 private:
  TForm3& form_;
};

// The dispatch tick: received lines into actions, then one receive pump.
void RecieveJSONTimer(TForm3& form);

// Component names are identifiers, which the toolkit keeps to 255 characters.
inline constexpr std::size_t kMaxComponentName = 255;
