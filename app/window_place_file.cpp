/*
 * Carries the game window's place from one run to the next through a small settings file in the
 * user's settings folder. Reading and saving build the path with the same helper, so both reach
 * the same file. The choice of a start takes the file's content and the desktop as arguments and
 * touches no disk itself.
 */
#include "window_place_file.h"

#include <filesystem>

#include "platform/config/config_folder.h"
#include "platform/core/window.h"
#include "play/key_bindings.h"

namespace app {
namespace {

std::optional<std::filesystem::path> WindowPlacePath() {
  const std::optional<std::filesystem::path> folder = platform::UserConfigFolder();
  if (!folder) return std::nullopt;
  return *folder / play::kKeyBindingsFolder / ui::kWindowPlaceFileName;
}

std::string SizeText(const platform::WindowPlace& place) {
  return std::to_string(place.clientWidth) + " x " + std::to_string(place.clientHeight);
}

}  // namespace

platform::SettingsFile ReadWindowPlaceFile() {
  const std::optional<std::filesystem::path> path = WindowPlacePath();
  // Without a settings folder the result is a default SettingsFile, so the caller has no separate
  // failure to handle.
  return path ? platform::ReadSettingsFile(*path, ui::kMaxWindowPlaceBytes) : platform::SettingsFile{};
}

ui::WindowStart ChooseWindowStart(const platform::SettingsFile& file, const platform::Desktop& desktop) {
  const ui::LoadedWindowPlace loaded = ui::LoadWindowPlace(file);
  if (!loaded.place) return {std::nullopt, loaded.message};
  // This test comes before the fitting below, so only a place that is on a screen gets bounded.
  if (!desktop.IsOnScreen(*loaded.place)) {
    return {std::nullopt, file.shownPath + ": the window's place (" + std::to_string(loaded.place->left) + ", " +
                              std::to_string(loaded.place->top) +
                              ") is on no screen now; the window opens at its usual place"};
  }
  const platform::WindowPlace bounded = desktop.Bounded(*loaded.place);
  // Equal places mean nothing had to shrink, so no message goes with the place.
  if (bounded == *loaded.place) return {bounded, std::nullopt};
  return {bounded, file.shownPath + ": the window's size (" + SizeText(*loaded.place) +
                       ") is larger than its screen shows; the window opens at " + SizeText(bounded)};
}

std::optional<std::string> SaveWindowPlaceFile(const platform::WindowPlace& place) {
  const std::optional<std::filesystem::path> path = WindowPlacePath();
  if (!path) return "there is no settings folder (no home folder)";
  if (std::optional<std::string> why = platform::WriteSettingsFile(*path, ui::WindowPlaceText(place))) {
    // u8string gives UTF-8 whatever the locale, but as char8_t, which std::string doesn't accept
    // directly; the bytes are copied over unchanged.
    const std::u8string shown = path->u8string();
    return std::string(shown.begin(), shown.end()) + ": " + *why;
  }
  return std::nullopt;
}

}  // namespace app
