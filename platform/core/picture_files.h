#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

class Canvas;

// Where a picture saved for the player went: its full path (UTF-8), and why it is not there when
// it could not be written.
struct SavedPicture {
  std::string path;
  std::optional<std::string> error;

  bool operator==(const SavedPicture&) const = default;
};

// Saves pictures of the game for the player: a seam of the session, since what it answers
// depends on the player's folders, which a recording writes down and its replay gives back
// without writing anything.
class PictureFiles {
 public:
  virtual ~PictureFiles() = default;
  // Saves the canvas's pixels as a PNG file named by the time of day (µs since 1970, shown in
  // local time).
  virtual SavedPicture SaveScreenshot(std::int64_t time_of_day_micros, const Canvas& canvas) = 0;
};

}  // namespace platform
