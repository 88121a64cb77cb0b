/*
 * The recording's half saves through the wrapped PictureFiles and turns the result into one
 * picture line; the replay's half rebuilds that result from the next picture event.
 */
#include "record/picture_layers.h"

namespace record {

platform::SavedPicture RecordingPictureFiles::SaveScreenshot(std::int64_t time_of_day_micros,
                                                             const platform::Canvas& canvas) {
  platform::SavedPicture saved = inner_.SaveScreenshot(time_of_day_micros, canvas);
  LineWriter line = recorder_.Event("picture");
  line.Add("path", saved.path);
  if (saved.error) line.Add("e", *saved.error);
  recorder_.Write(line);
  return saved;
}

platform::SavedPicture ReplayPictureFiles::SaveScreenshot(std::int64_t, const platform::Canvas&) {
  const Event* event = replayer_.NextPicture();
  if (event == nullptr) return {.path = {}, .error = "the recording saved no picture here"};
  platform::SavedPicture saved{.path = event->to, .error = std::nullopt};
  // ReadEvent puts a picture line's "e" text in bytes, so hasBytes here means the save failed.
  if (event->hasBytes) saved.error = event->bytes;
  return saved;
}

}  // namespace record
