#pragma once

#include <optional>
#include <string>

#include "platform/config/settings_file.h"
#include "platform/core/desktop.h"
#include "ui/window_place.h"

namespace app {

// This user's window place file (ui/window_place.h) as it is now: game-client/window.conf in the
// user's settings folder, beside keys.conf. Read once, at start-up.
platform::SettingsFile ReadWindowPlaceFile();

// Where the game window opens on `desktop`: the file's place while its title bar is on one of the
// screens, else the layout's, with a console line saying why when the file had a place or a
// mistake. A size larger than the screen shows at the desktop's scale is made to fit, with a line
// that says so.
ui::WindowStart ChooseWindowStart(const platform::SettingsFile& file, const platform::Desktop& desktop);

// Keeps `place` for the next start; none when it was written, else why not.
std::optional<std::string> SaveWindowPlaceFile(const platform::WindowPlace& place);

}  // namespace app
