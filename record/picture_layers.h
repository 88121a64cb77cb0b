#pragma once

// The pictures a session saves for the player (F12's screenshots): the recording's half, which
// saves each one and writes down where it went, beside the replay's, which gives the same answer
// back and writes no file, so that a replay logs what the session logged on any machine.
#include "platform/core/picture_files.h"
#include "record/recorder.h"
#include "record/replayer.h"

namespace record {

class RecordingPictureFiles final : public platform::PictureFiles {
 public:
  RecordingPictureFiles(platform::PictureFiles& inner, Recorder& recorder) : inner_(inner), recorder_(recorder) {}
  platform::SavedPicture SaveScreenshot(std::int64_t time_of_day_micros, const platform::Canvas& canvas) override;

 private:
  platform::PictureFiles& inner_;
  Recorder& recorder_;
};

class ReplayPictureFiles final : public platform::PictureFiles {
 public:
  explicit ReplayPictureFiles(Replayer& replayer) : replayer_(replayer) {}
  platform::SavedPicture SaveScreenshot(std::int64_t time_of_day_micros, const platform::Canvas& canvas) override;

 private:
  Replayer& replayer_;
};

}  // namespace record
