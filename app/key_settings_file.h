#pragma once

#include "platform/config/settings_file.h"

namespace app {

// This user's key settings file (play/key_bindings.h) as it is now: game-client/keys.conf in
// the user's settings folder. Read once, at start-up; a recording keeps what was read.
platform::SettingsFile ReadKeySettingsFile();

}  // namespace app
