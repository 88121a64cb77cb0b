/*
 * Builds a gate that writes one event line per window input: the common fields first, then what
 * its kind carries in a and b.
 */
#include "record/input_layers.h"

#include "platform/core/window.h"
#include "record/recording.h"

namespace record {

platform::WindowInputGate RecordingInputGate(const WindowRoles& windows, Recorder& recorder) {
  // Both are captured by reference, so the roles and the recorder must outlive the gate.
  return [&windows, &recorder](platform::Window& window, const platform::WindowInput& input) {
    using Kind = platform::WindowInput::Kind;
    LineWriter line = recorder.Event(InputName(input.kind));
    line.Add("r", recorder.Reads()).Add("w", windows.RoleOf(window));
    switch (input.kind) {
      case Kind::kKeyDown:
      case Kind::kKeyUp:
        line.Add("key", static_cast<std::int64_t>(input.a)).Add("place", static_cast<std::int64_t>(input.b));
        break;
      case Kind::kRightClick:
      case Kind::kLeftClick:
        line.Add("x", static_cast<std::int64_t>(input.a)).Add("y", static_cast<std::int64_t>(input.b));
        break;
      case Kind::kResize:
        line.Add("width", static_cast<std::int64_t>(input.a)).Add("height", static_cast<std::int64_t>(input.b));
        break;
      // Other kinds are still written, with only r and w after their name.
      default: break;
    }
    recorder.Write(line);
    return true;
  };
}

}  // namespace record
