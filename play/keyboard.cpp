#include "keyboard.h"

#include <optional>

#include "net/connection.h"
#include "net/line_transport.h"
#include "protocol/message_formats.h"

namespace play {

namespace {
constexpr std::uint16_t kKeyE = 0x45;
constexpr std::uint16_t kKeyT = 0x54;
constexpr std::uint16_t kKeyF2 = platform::kVkF1 + 1;
constexpr std::uint16_t kKeyF11 = platform::kVkF1 + 10;
constexpr std::uint16_t kKeyF12 = platform::kVkF1 + 11;

bool SwitchesFullScreen(const platform::Window& window, std::uint16_t key) {
  return key == kKeyF11 || (key == platform::kVkReturn && window.KeyHeld(platform::kVkAlt));
}

// As F2's: a held key switches once, not at each of its repeats.
void ToggleFullScreen(platform::Window& window, bool& key_held) {
  if (!key_held) window.SetFullScreen(!window.FullScreen());
  key_held = true;
}

// A held F2 repeats its key-down; only the first one switches the graph, so that holding the
// key does not make the panel flicker.
void ToggleNetworkGraph(client::NetworkGraph& graph) {
  if (!graph.toggleKeyHeld) graph.shown = !graph.shown;
  graph.toggleKeyHeld = true;
}

void HoldMovement(client::MovementState& state, Movement movement, bool held) {
  switch (movement) {
    case Movement::kUp: state.moveUp = held; return;
    case Movement::kLeft: state.moveLeft = held; return;
    case Movement::kDown: state.moveDown = held; return;
    case Movement::kRight: state.moveRight = held; return;
    case Movement::kSprint: state.sprintHeld = held; return;
    // Only the frame step clears it, so each auto-repeat of a held Space dashes again.
    case Movement::kDash:
      if (held) state.dashPending = true;
      return;
  }
}
}  // namespace

void OnKeyPressed(const Controls& controls, std::uint16_t key, std::uint16_t place) {
  client::ClientState& state = controls.link.state;
  if (const std::optional<Movement> movement = controls.movementKeys.At(place)) {
    HoldMovement(state.movement, *movement, true);
    return;
  }
  switch (key) {
    case kKeyE: net::ReconnectNow(controls.link); break;
    case kKeyT: controls.console.Show(); break;
    case kKeyF2: ToggleNetworkGraph(state.networkGraph); break;
    case kKeyF12:
      // A held F12 repeats its key-down: one picture for one press.
      if (!state.screenshotKeyHeld && controls.saveScreenshot) controls.saveScreenshot();
      state.screenshotKeyHeld = true;
      break;
    default:
      if (SwitchesFullScreen(controls.window, key)) ToggleFullScreen(controls.window, state.fullScreenKeyHeld);
      break;
  }
}

void OnKeyReleased(const Controls& controls, std::uint16_t key, std::uint16_t place) {
  client::ClientState& state = controls.link.state;
  if (const std::optional<Movement> movement = controls.movementKeys.At(place)) {
    HoldMovement(state.movement, *movement, false);
  } else if (key == kKeyF2) {
    state.networkGraph.toggleKeyHeld = false;
  } else if (key == kKeyF12) {
    state.screenshotKeyHeld = false;
  } else if (key == kKeyF11 || key == platform::kVkReturn) {
    state.fullScreenKeyHeld = false;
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
