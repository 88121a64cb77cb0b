#include "keyboard.h"

#include "client/debug_console.h"
#include "net/connection.h"
#include "net/line_transport.h"
#include "platform/window.h"
#include "protocol/message_formats.h"
#include "ui/game_form.h"

namespace {
constexpr std::uint16_t kKeyA = 0x41;
constexpr std::uint16_t kKeyD = 0x44;
constexpr std::uint16_t kKeyE = 0x45;
constexpr std::uint16_t kKeyS = 0x53;
constexpr std::uint16_t kKeyT = 0x54;
constexpr std::uint16_t kKeyW = 0x57;
}  // namespace

void FormKeyDown(TForm3& form, std::uint16_t& key) {
  ClientState& state = form.state;
  switch (key) {
    case platform::kVkShift: state.sprintHeld = true; break;
    // Only the frame step clears it, so each auto-repeat of a held Space dashes again.
    case platform::kVkSpace: state.dashPending = true; break;
    case kKeyA: state.moveLeft = true; break;
    case kKeyD: state.moveRight = true; break;
    case kKeyE: ReconnectAttempt(form); break;
    case kKeyS: state.moveDown = true; break;
    case kKeyT: ShowConsole(); break;
    case kKeyW: state.moveUp = true; break;
    default: break;
  }
}

void FormKeyUp(TForm3& form, std::uint16_t& key) {
  ClientState& state = form.state;
  switch (key) {
    case kKeyW: state.moveUp = false; break;
    case kKeyA: state.moveLeft = false; break;
    case kKeyS: state.moveDown = false; break;
    case kKeyD: state.moveRight = false; break;
    case platform::kVkShift: state.sprintHeld = false; break;
    default: break;
  }
  form.sendPosition->SetEnabled(false);
  SendPositionReport(form);
}

void SendPositionReport(TForm3& form) {
  SendLine(form, protocol::FormatPlayerTick(form.state.username, form.Shape1->Left(), form.Shape1->Top()));
}

void sendPositionTimer(TForm3& form) { SendPositionReport(form); }

void Shape1ContextPopup(TForm3& form) { form.Shape1->SetVisible(false); }
