// A session recorded with a key settings file replays with the keys and the console lines that
// file gave it, whatever file (or none) the replaying machine has: the replay takes the file's
// text from the recording's header. Recorded headless on a virtual clock, the player's keys
// pressed at set times, and checked as --check does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/recording_text.h"
#include "tests/support/scripted_session.h"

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

}  // namespace
