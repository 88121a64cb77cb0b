// A session recorded with a key settings file replays with the keys and the console lines that
// file gave it, whatever file (or none) the replaying machine has: the replay takes the file's
// text from the recording's header. Recorded headless on a virtual clock, the player's keys
// pressed at set times, and checked as --check does.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/screenshot_files.h"
#include "tests/support/recording_text.h"
#include "tests/support/scripted_session.h"
#include "ui/window_place.h"

namespace {

// The recording at `path` with its header's key settings text replaced: a copy, in plain text.
std::string WithKeySettings(const std::string& path, const std::string& header_keys, const std::string& name) {
  std::string text = RecordingText(path);
  const std::size_t at = text.find("\"keys\":");
  const std::size_t end = text.find('\n');
  text.replace(at, end - 1 - at, header_keys);
  const std::string copy = testing::TempDir() + "/" + name;
  EXPECT_TRUE(WriteRecordingText(copy, text));
  return copy;
}

TEST(KeySettingsReplay, TheRecordedKeySettingsMoveTheReplayAndSayWhatTheySaid) {
  constexpr std::uint16_t kI = 'I', kW = 'W', kZ = 'Z';
  const platform::SettingsFile keys{platform::SettingsFile::State::kRead, "/home/p/.config/game-client/keys.conf",
                                    "up = I\nleft = Nope\n", ""};
  // I held for a second and a half moves up; then the French Z, at the W place, which no longer moves.
  const std::string path = RecordSession({.keySettings = keys,
                                          .keys = {{200'000, true, kI, kI},
                                                   {1'700'000, false, kI, kI},
                                                   {2'000'000, true, kZ, kW},
                                                   {2'500'000, false, kZ, kW}},
                                          .fileName = "key_settings_session.rec"});
  const record::ReadResult read = record::ReadRecording(RecordingText(path));
  ASSERT_TRUE(read.recording) << read.error;
  ASSERT_EQ(read.recording->header.keySettings, keys);
  const app::CheckOutcome as_recorded = Check(path);
  EXPECT_FALSE(as_recorded.divergence) << *as_recorded.divergence;
  EXPECT_GE(as_recorded.digests, 1) << "the held key moved the avatar for a second";

  // Without the file, I does not move the avatar and W's place does: the replay does not
  // show what was recorded.
  EXPECT_TRUE(Check(WithKeySettings(path, "\"keys\":null", "key_settings_none.txt")).divergence);

  // The same keys and another complaint: the console's lines differ at the first digest.
  const app::CheckOutcome other =
      Check(WithKeySettings(path, "\"keys\":\"up = I\\nleft = Nah\\n\"", "key_settings_other.txt"));
  ASSERT_TRUE(other.divergence);
  EXPECT_NE(other.divergence->find("console lines"), std::string::npos) << *other.divergence;
}

// F12 in a recorded session: the picture is saved once, where the console said, and the replay
// says the same line without writing a file (the folder is emptied before it runs); a recording
// whose picture went elsewhere replays with that path in its console lines.
TEST(ScreenshotReplay, IsSavedOnceAndReplaysWritingNoFile) {
  namespace fs = std::filesystem;
  constexpr std::uint16_t kD = 'D', kF12 = 0x7B;
  const fs::path folder = fs::path(testing::TempDir()) / "screenshot-replay";
  fs::remove_all(folder);
  app::PictureFolder pictures(folder);
  // D held a while, so that a digest falls after the picture, and F12 pressed twice, held once.
  const std::string path = RecordSession({.keys = {{200'000, true, kD, kD},
                                                   {600'000, true, kF12, kF12},
                                                   {650'000, true, kF12, kF12},
                                                   {700'000, false, kF12, kF12},
                                                   {900'000, true, kF12, kF12},
                                                   {950'000, false, kF12, kF12},
                                                   {1'700'000, false, kD, kD}},
                                          .pictures = &pictures,
                                          .fileName = "screenshot_session.rec"});
  std::vector<fs::path> saved;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) saved.push_back(entry.path());
  ASSERT_EQ(saved.size(), 2u) << "one picture a press";
  const std::string text = RecordingText(path);
  EXPECT_NE(text.find("\"k\":\"picture\""), std::string::npos);

  fs::remove_all(folder);
  const app::CheckOutcome replayed = Check(path);
  EXPECT_FALSE(replayed.divergence) << *replayed.divergence;
  EXPECT_GE(replayed.digests, 1);
  EXPECT_FALSE(fs::exists(folder)) << "a replay writes no file";

  // The same session with its first picture saved elsewhere: the console said another path.
  std::string moved = text;
  const std::size_t at = moved.find("screenshot-replay");
  ASSERT_NE(at, std::string::npos);
  moved.replace(at, 17, "screenshot-elsewh");
  const std::string copy = testing::TempDir() + "/screenshot_moved.txt";
  ASSERT_TRUE(WriteRecordingText(copy, moved));
  const app::CheckOutcome other = Check(copy);
  ASSERT_TRUE(other.divergence);
  EXPECT_NE(other.divergence->find("console lines"), std::string::npos) << *other.divergence;
}

// A session whose window opened where the player had left it, larger than the layout's, with the
// console line its start said: the replay opens the window as the header has it, so its frames
// and console match, and the player's own window place file plays no part.
TEST(WindowPlaceReplay, TheReplayOpensTheWindowAsRecorded) {
  constexpr std::uint16_t kD = 'D';
  const ui::WindowStart start{platform::WindowPlace{300, 200, 900, 520}, "window.conf: a note of the start"};
  app::PictureFolder no_pictures(std::nullopt);
  const std::string path = RecordSession({.keys = {{200'000, true, kD, kD}, {1'700'000, false, kD, kD}},
                                          .pictures = &no_pictures,
                                          .windowStart = start,
                                          .fileName = "window_place_session.rec"});
  const std::string text = RecordingText(path);
  EXPECT_NE(text.find("\"left\":300,\"top\":200,\"width\":900,\"height\":520"), std::string::npos) << text;
  const app::CheckOutcome replayed = Check(path);
  EXPECT_FALSE(replayed.divergence) << *replayed.divergence;
  EXPECT_GE(replayed.digests, 1);

  // The layout's size in the header: the canvas differs from the first digest on.
  std::string resized = text;
  resized.replace(resized.find("\"width\":900"), 11, "\"width\":635");
  const std::string copy = testing::TempDir() + "/window_place_resized.txt";
  ASSERT_TRUE(WriteRecordingText(copy, resized));
  EXPECT_TRUE(Check(copy).divergence);
}

}  // namespace
