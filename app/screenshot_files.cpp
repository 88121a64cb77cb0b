#include "screenshot_files.h"

#include <cstdio>
#include <system_error>
#include <utility>

#include "platform/canvas/canvas.h"
#include "platform/config/pictures_folder.h"
#include "platform/core/png_file.h"

namespace app {
namespace {

// Past this many in one second something else is writing files of our names: give up.
constexpr int kMostPerSecond = 1000;

std::string Utf8(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

std::tm LocalTime(std::int64_t time_of_day_micros) {
  std::time_t seconds = static_cast<std::time_t>(time_of_day_micros / 1'000'000);
  if (time_of_day_micros % 1'000'000 < 0) --seconds;
  // One thread reads it: the loop's.
  const std::tm* local = std::localtime(&seconds);
  return local != nullptr ? *local : std::tm{};
}

class SystemPictures final : public platform::PictureFiles {
 public:
  platform::SavedPicture SaveScreenshot(std::int64_t time_of_day_micros, const platform::Canvas& canvas) override {
    // Looked for at the first screenshot, not at start-up: most sessions take none.
    if (!folder_) folder_.emplace(platform::UserPicturesFolder());
    return folder_->SaveScreenshot(time_of_day_micros, canvas);
  }

 private:
  std::optional<PictureFolder> folder_;
};

}  // namespace

std::string ScreenshotFileName(const std::tm& local_time, int n) {
  char suffix[16] = "";
  if (n > 1) std::snprintf(suffix, sizeof suffix, "-%d", n);
  char name[80];
  std::snprintf(name, sizeof name, "game-client-%04d-%02d-%02d-%02d-%02d-%02d%s.png", local_time.tm_year + 1900,
                local_time.tm_mon + 1, local_time.tm_mday, local_time.tm_hour, local_time.tm_min, local_time.tm_sec,
                suffix);
  return name;
}

platform::SavedPicture PictureFolder::SaveScreenshot(std::int64_t time_of_day_micros, const platform::Canvas& canvas) {
  if (!folder_) return {.path = {}, .error = "there is no pictures folder (no home folder)"};
  std::error_code error;
  std::filesystem::create_directories(*folder_, error);
  if (error) return {.path = Utf8(*folder_), .error = error.message()};
  const std::tm local_time = LocalTime(time_of_day_micros);
  // Each name is taken by making its file, never by looking first: another client saving in the
  // same second, or a link of that name, then costs the next name, not the other's picture.
  for (int n = 1; n <= kMostPerSecond; ++n) {
    const std::filesystem::path path = *folder_ / ScreenshotFileName(local_time, n);
    platform::NewPngFile written = platform::WritePngFile(path, canvas.Pixels(), canvas.Width(), canvas.Height());
    if (written.nameTaken) continue;
    return {.path = Utf8(path), .error = std::move(written.error)};
  }
  return {.path = Utf8(*folder_ / ScreenshotFileName(local_time, 1)), .error = "every name of that second is taken"};
}

platform::PictureFiles& SystemPictureFiles() {
  static SystemPictures pictures;
  return pictures;
}

}  // namespace app
