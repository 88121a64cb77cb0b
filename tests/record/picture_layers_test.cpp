// The recording's layer at the pictures saved for the player against the replay's: the replay
// gives back where each one went, or why it did not, and writes nothing; a replay that saves a
// picture more or less than the session did diverges; a version 2 file has no picture lines.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/canvas/canvas.h"
#include "platform/core/picture_files.h"
#include "record/picture_layers.h"
#include "record/recorder.h"
#include "record/recording.h"
#include "record/recording_file.h"
#include "record/replayer.h"
#include "tests/support/recording_text.h"

namespace {

// The player's folder as the session found it: answers in turn, and counts what it wrote.
class ScriptedPictures final : public platform::PictureFiles {
 public:
  platform::SavedPicture SaveScreenshot(std::int64_t time_of_day_micros, const platform::Canvas&) override {
    times.push_back(time_of_day_micros);
    return answers.at(times.size() - 1);
  }
  std::vector<platform::SavedPicture> answers;
  std::vector<std::int64_t> times;
};

const std::vector<platform::SavedPicture> kAnswers = {
    {.path = "/home/ada/Pictures/game-client-2026-12-18-14-03-27.png", .error = std::nullopt},
    // A path outside ASCII, and a refusal.
    {.path = "/home/\xC3\xA9ve/Bilder", .error = "Permission denied"},
};

std::string Record(ScriptedPictures& pictures, const platform::Canvas& canvas) {
  const std::string path = testing::TempDir() + "/picture_layers_test.txt";
  std::string why;
  {
    record::Recorder recorder(record::RecordingFile::Open(path, why), record::Header{});
    recorder.Begin();
    record::RecordingPictureFiles layer(pictures, recorder);
    recorder.ClockRead(0);
    for (std::size_t i = 0; i < pictures.answers.size(); ++i) {
      EXPECT_EQ(layer.SaveScreenshot(static_cast<std::int64_t>(i), canvas), pictures.answers[i]);
    }
    recorder.ClockRead(1000);
    EXPECT_EQ(recorder.Finish(), std::nullopt);
  }
  const std::string text = RecordingText(path);
  std::remove(path.c_str());
  return text;
}

TEST(PictureLayers, TheReplayGivesBackWhereEachPictureWent) {
  const platform::Canvas canvas(4, 3);
  ScriptedPictures session;
  session.answers = kAnswers;
  const std::string text = Record(session, canvas);
  EXPECT_NE(
      text.find("{\"k\":\"picture\",\"t\":0,\"path\":\"/home/\\u00c3\\u00a9ve/Bilder\",\"e\":\"Permission denied\"}"),
      std::string::npos)
      << text;

  struct Case {
    const char* name;
    int saves;
    std::optional<std::string> divergence;
  };
  const Case cases[] = {
      {"as many as the session", 2, std::nullopt},
      {"one more", 3, "the client saves a picture the recording does not have"},
      {"one fewer", 1, "the recording saves a picture the replay never saved"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    record::RecordingReader reader(record::LineSource::FromText(text));
    ASSERT_TRUE(reader.ReadHeader()) << *reader.Error();
    record::Replayer replayer(reader);
    record::ReplayPictureFiles pictures(replayer);
    for (int i = 0; i < test.saves; ++i) {
      const platform::SavedPicture saved = pictures.SaveScreenshot(0, canvas);
      if (i < 2) {
        EXPECT_EQ(saved, kAnswers[i]);
      } else {
        EXPECT_TRUE(saved.error.has_value());
      }
    }
    replayer.CheckAllServed();
    EXPECT_EQ(replayer.Divergence().has_value(), test.divergence.has_value());
    if (test.divergence && replayer.Divergence()) {
      EXPECT_NE(replayer.Divergence()->find(*test.divergence), std::string::npos) << *replayer.Divergence();
    }
  }
}

TEST(PictureLayers, AVersion2FileHasNoPictureLines) {
  const std::string text =
      "{\"format\":\"game-client recording\",\"version\":2,\"client\":\"0.1.0\",\"server\":\"\",\"width\":1,"
      "\"height\":1,\"scale\":\"\",\"seed\":\"1\",\"clock\":0,\"wall\":0,\"keys-path\":\"\",\"keys\":null}\n"
      "{\"k\":\"picture\",\"t\":0,\"path\":\"/p.png\"}\n";
  const record::ReadResult read = record::ReadRecording(text);
  EXPECT_FALSE(read.recording.has_value());
  EXPECT_EQ(read.error, "line 2: a picture line needs version 3");
}

}  // namespace
