#include "keyboard.h"

#include "net/connection.h"
#include "net/line_transport.h"
#include "platform/core/window.h"
#include "protocol/message_formats.h"

namespace play {

namespace {
constexpr std::uint16_t kKeyA = 0x41;
constexpr std::uint16_t kKeyD = 0x44;
constexpr std::uint16_t kKeyE = 0x45;
constexpr std::uint16_t kKeyS = 0x53;
constexpr std::uint16_t kKeyT = 0x54;
constexpr std::uint16_t kKeyW = 0x57;
constexpr std::uint16_t kKeyF2 = 0x71;

// A held F2 repeats its key-down; only the first one switches the graph, so that holding the
// key does not make the panel flicker.
void ToggleNetworkGraph(client::NetworkGraph& graph) {
  if (!graph.toggleKeyHeld) graph.shown = !graph.shown;
  graph.toggleKeyHeld = true;
}
}  // namespace

void OnKeyPressed(const Controls& controls, std::uint16_t key) {
  client::ClientState& state = controls.link.state;
  switch (key) {
    case platform::kVkShift: state.movement.sprintHeld = true; break;
    // Only the frame step clears it, so each auto-repeat of a held Space dashes again.
    case platform::kVkSpace: state.movement.dashPending = true; break;
    case kKeyA: state.movement.moveLeft = true; break;
    case kKeyD: state.movement.moveRight = true; break;
    case kKeyE: net::ReconnectAttempt(controls.link); break;
    case kKeyS: state.movement.moveDown = true; break;
    case kKeyT: controls.console.Show(); break;
    case kKeyW: state.movement.moveUp = true; break;
    case kKeyF2: ToggleNetworkGraph(state.networkGraph); break;
    default: break;
  }
}

void OnKeyReleased(const Controls& controls, std::uint16_t key) {
  client::ClientState& state = controls.link.state;
  switch (key) {
    case kKeyW: state.movement.moveUp = false; break;
    case kKeyA: state.movement.moveLeft = false; break;
    case kKeyS: state.movement.moveDown = false; break;
    case kKeyD: state.movement.moveRight = false; break;
    case platform::kVkShift: state.movement.sprintHeld = false; break;
    case kKeyF2: state.networkGraph.toggleKeyHeld = false; break;
    default: break;
  }
  controls.reportTimer.SetEnabled(false);
  SendPositionReport(controls);
}

void SendPositionReport(const Controls& controls) {
  const platform::Shape& avatar = controls.localAvatar;
  controls.link.state.networkGraph.CountPositionReport();
  net::SendLine(controls.link, protocol::FormatPlayerTick(controls.link.state.username, avatar.Left(), avatar.Top()));
}

void OnReportTimer(const Controls& controls) { SendPositionReport(controls); }

void OnLocalAvatarContextPopup(platform::Shape& local_avatar) { local_avatar.SetVisible(false); }

}  // namespace play
