// The recorded regression sessions (tests/recordings, made by scripts/record-regressions.sh;
// made_on_windows.txt by the Windows build under Wine; format1/, of the first format, as they
// were made) replay as they were recorded, on this build, whichever build recorded them; and a byte changed in what the
// server sent is reported at the first digest after it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/replay_check.h"

namespace {

record::Recording Load(const std::string& name) {
  std::string error;
  std::optional<record::Recording> recording = app::LoadRecording(GAME_RECORDINGS_DIR "/" + name, error);
  EXPECT_TRUE(recording) << error;
  return recording.value_or(record::Recording{});
}

// format1/ holds sessions of the first format, kept as they were made: a player's old files.
TEST(RegressionReplay, EachRecordedSessionReplaysAsRecorded) {
  for (const char* name :
       {"bots_and_reconnect.txt", "silent_server.txt", "hostile_server.txt", "made_on_windows.txt", "every_address.txt",
        "format1/bots_and_reconnect.txt", "format1/hostile_server.txt", "format1/made_on_windows.txt"}) {
    const record::Recording recording = Load(name);
    const app::CheckOutcome outcome = app::RunCheck(recording);
    EXPECT_FALSE(outcome.divergence) << name << ": " << *outcome.divergence;
    // Every digest the recording holds was checked.
    const auto digests = std::count_if(recording.events.begin(), recording.events.end(),
                                       [](const record::Event& e) { return e.kind == record::EventKind::kFrame; });
    EXPECT_GE(digests, 5) << name;
    EXPECT_EQ(outcome.digests, digests) << name;
  }
}

TEST(RegressionReplay, AChangedByteIsReportedAtTheFirstDigestAfterIt) {
  record::Recording recording = Load("bots_and_reconnect.txt");
  // A bot's position, in the first look at the socket after the first digest: 100 px away.
  std::int64_t digests = 0, expected_frame = 0;
  bool changed = false;
  for (record::Event& event : recording.events) {
    if (event.kind == record::EventKind::kFrame) {
      if (changed) {
        expected_frame = event.value;
        break;
      }
      ++digests;
    }
    const std::size_t x = event.bytes.find("\"X\":");
    if (!changed && digests == 1 && event.kind == record::EventKind::kPeek && x != std::string::npos) {
      char& digit = event.bytes[x + 4];
      digit = digit == '5' ? '1' : '5';
      changed = true;
    }
  }
  ASSERT_TRUE(changed);
  ASSERT_NE(expected_frame, 0);
  const app::CheckOutcome outcome = app::RunCheck(recording);
  ASSERT_TRUE(outcome.divergence);
  EXPECT_TRUE(outcome.divergence->starts_with("frame " + std::to_string(expected_frame) + " (")) << *outcome.divergence;
  EXPECT_NE(outcome.divergence->find("digest"), std::string::npos) << *outcome.divergence;
}

}  // namespace
