#pragma once

#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/core/picture_files.h"

namespace app {

// A screenshot's file name: the local date and time it was taken,
// "game-client-2026-12-18-14-03-27.png", and for the n-th of one second (n from 2) a suffix,
// "game-client-2026-12-18-14-03-27-2.png".
std::string ScreenshotFileName(const std::tm& local_time, int n);

// Screenshots saved as PNG files in one folder (made when it is missing), each under a name no
// file there has yet. No folder: none can be saved, and the answer says so.
class PictureFolder final : public platform::PictureFiles {
 public:
  explicit PictureFolder(std::optional<std::filesystem::path> folder) : folder_(std::move(folder)) {}
  platform::SavedPicture SaveScreenshot(std::int64_t time_of_day_micros, const platform::Canvas& canvas) override;

 private:
  std::optional<std::filesystem::path> folder_;
};

// The player's pictures folder (platform/config/pictures_folder.h), as it is when the first
// screenshot is saved; one for the process.
platform::PictureFiles& SystemPictureFiles();

}  // namespace app
