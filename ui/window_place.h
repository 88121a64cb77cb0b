#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/config/settings_file.h"
#include "platform/core/window.h"

namespace ui {

// Where the game window was when it last closed, kept in game-client/window.conf of the user's
// settings folder, one number a line:
//   left = 120
//   top = 80
//   width = 800
//   height = 500
// `left` and `top` are the frame's corner, `width` and `height` the client area's size, all in
// 96-dpi pixels; `#` starts a comment.
inline constexpr std::string_view kWindowPlaceFileName = "window.conf";
// The file is a few lines; anything larger is not one.
inline constexpr std::size_t kMaxWindowPlaceBytes = 4 * 1024;
// What a place may hold: the sizes a desktop gives a window, on a desktop of any size.
inline constexpr int kMostWindowCoordinate = 100'000;
inline constexpr int kLeastClientSize = 1, kMostClientSize = 16'384;

// The place the file holds, or the one console line that says why it holds none (the line it
// could not read, a number missing), after which the window opens at its layout's place. A
// missing file holds none and says nothing.
struct LoadedWindowPlace {
  std::optional<platform::WindowPlace> place;
  std::optional<std::string> message;
  bool operator==(const LoadedWindowPlace&) const = default;
};
LoadedWindowPlace LoadWindowPlace(const platform::SettingsFile& file);

// Where the game window opens, and the one console line its start has to say (the file's
// mistake, a place no longer on a screen), if any. No place: the layout's.
struct WindowStart {
  std::optional<platform::WindowPlace> place;
  std::optional<std::string> message;
  bool operator==(const WindowStart&) const = default;
};

// The file's text for `place`.
std::string WindowPlaceText(const platform::WindowPlace& place);

}  // namespace ui
