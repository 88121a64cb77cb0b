#pragma once

#include "game_client.h"
#include "record/frame_watch.h"
#include "record/recording.h"
#include "record/replayer.h"

namespace app {

// The client as the recording's header made it (server, seed, key settings, the rules of its
// format version), on the replayer's seams.
ClientSettings ReplaySettings(const record::Recording& recording, record::Replayer& replayer);
// The watch of the replayed game window, digesting its frames as the recording's format did.
record::FrameWatch ReplayFrameWatch(const record::Recording& recording);

}  // namespace app
