/*
 * Gathers the system's clock, sockets, time of day and pictures into the seams of a played
 * session, with no input gate, rules or log watch set.
 */
#include "play_seams.h"

#include <chrono>

#include "screenshot_files.h"

namespace app {

PlaySeams::PlaySeams(platform::SettingsFile key_settings) : key_settings_(std::move(key_settings)) {}

SessionSeams PlaySeams::Seams(platform::EventLoop& loop, platform::Desktop& desktop) {
  // Made before the return, which dereferences it. A second call would destroy the resolver the
  // first one handed out.
  resolver_ = std::make_unique<platform::ThreadedResolver>(loop);
  return {.loopClock = clock_,
          .windowSystem = desktop,
          .inputGate = {},
          .windows = windows_,
          .timeOfDay = platform::SystemWallClock(),
          .socketCalls = platform::SystemSocketCalls(),
          .resolver = *resolver_,
          // The player names differ from one start to the next.
          .seed = static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()),
          .keySettings = key_settings_,
          .rules = {},
          .logWatch = {},
          .pictureFiles = SystemPictureFiles()};
}

}  // namespace app
