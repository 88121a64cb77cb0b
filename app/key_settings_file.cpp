/*
 * Looks up the user's settings folder and reads the key bindings file below it, passing on a size
 * limit.
 */
#include "key_settings_file.h"

#include <optional>

#include "platform/config/config_folder.h"
#include "play/key_bindings.h"

namespace app {

platform::SettingsFile ReadKeySettingsFile() {
  const std::optional<std::filesystem::path> folder = platform::UserConfigFolder();
  // Without a settings folder nothing is read and the result is a default SettingsFile.
  if (!folder) return {};
  return platform::ReadSettingsFile(*folder / play::kKeyBindingsFolder / play::kKeyBindingsFileName,
                                    play::kMaxKeyBindingsBytes);
}

}  // namespace app
