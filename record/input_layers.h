#pragma once

// The window system's input: the recording's half writes down each input the system hands one of
// the program's windows, named by its role, with the clock read it followed; the replay's half is
// the Replayer, which applies each again right after the same read.
#include "platform/core/window_input.h"
#include "record/recorder.h"
#include "record/window_roles.h"

namespace record {

// Writes down each input, and lets it through.
platform::WindowInputGate RecordingInputGate(const WindowRoles& windows, Recorder& recorder);

}  // namespace record
