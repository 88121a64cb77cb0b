// The recorded regression sessions (tests/recordings, made by scripts/record-regressions.sh;
// made_on_windows by the Windows build under Wine; format1/, of the first format, kept as they
// were made) replay as they were recorded, on this build, whichever build recorded them; a byte
// changed in what the server sent is reported at the first digest after it; and a file cut short,
// as a crash leaves it, checks every digest it holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "app/replay_check.h"
#include "record/recording.h"
#include "tests/support/recording_text.h"

namespace {

std::string PathOf(const std::string& name) { return GAME_RECORDINGS_DIR "/" + name; }

std::int64_t DigestsIn(const std::string& text) {
  const record::ReadResult read = record::ReadRecording(text);
  EXPECT_TRUE(read.recording) << read.error;
  if (!read.recording) return 0;
  return std::count_if(read.recording->events.begin(), read.recording->events.end(),
                       [](const record::Event& e) { return e.kind == record::EventKind::kFrame; });
}

app::CheckOutcome Check(const std::string& path) {
  std::string error;
  const std::optional<app::CheckOutcome> outcome = app::RunCheck(path, error);
  EXPECT_TRUE(outcome) << error;
  return outcome.value_or(app::CheckOutcome{});
}

std::string ScratchPath(const std::string& name) { return testing::TempDir() + "/regression_" + name; }

TEST(RegressionReplay, EachRecordedSessionReplaysAsRecorded) {
  for (const char* name : {"bots_and_reconnect.rec", "silent_server.rec", "hostile_server.rec", "made_on_windows.rec",
                           "every_address.rec", "full_screen.rec", "format1/bots_and_reconnect.txt",
                           "format1/hostile_server.txt", "format1/made_on_windows.txt"}) {
    SCOPED_TRACE(name);
    const app::CheckOutcome outcome = Check(PathOf(name));
    EXPECT_FALSE(outcome.divergence) << *outcome.divergence;
    EXPECT_FALSE(outcome.refusal) << *outcome.refusal;
    EXPECT_FALSE(outcome.endsEarly);
    // Every digest the recording holds was checked.
    const std::int64_t digests = DigestsIn(RecordingText(PathOf(name)));
    EXPECT_GE(digests, 5);
    EXPECT_EQ(outcome.digests, digests);
  }
}

TEST(RegressionReplay, AChangedByteIsReportedAtTheFirstDigestAfterIt) {
  std::istringstream lines(RecordingText(PathOf("bots_and_reconnect.rec")));
  // A bot's position, in the first look at the socket after the first digest: 100 px away.
  std::string text, line, expected_frame;
  int digests = 0;
  bool changed = false;
  while (std::getline(lines, line)) {
    if (line.starts_with("{\"k\":\"frame\"")) {
      if (changed && expected_frame.empty()) expected_frame = line.substr(line.find("\"n\":") + 4);
      ++digests;
    }
    const std::size_t x = line.find("\\\"X\\\":");
    if (!changed && digests == 1 && line.starts_with("{\"k\":\"peek\"") && x != std::string::npos) {
      char& digit = line[x + 6];
      digit = digit == '5' ? '1' : '5';
      changed = true;
    }
    text += line + "\n";
  }
  ASSERT_TRUE(changed);
  ASSERT_FALSE(expected_frame.empty());
  expected_frame = expected_frame.substr(0, expected_frame.find(','));
  const std::string path = ScratchPath("changed.txt");
  ASSERT_TRUE(WriteRecordingText(path, text));
  const app::CheckOutcome outcome = Check(path);
  ASSERT_TRUE(outcome.divergence);
  EXPECT_TRUE(outcome.divergence->starts_with("frame " + expected_frame + " (")) << *outcome.divergence;
  EXPECT_NE(outcome.divergence->find("digest"), std::string::npos) << *outcome.divergence;
}

// What a crash, a kill or a power loss leaves: the file as far as it was written. Plain text cut
// inside a line, and the compressed file cut at a byte, each check every digest before the cut.
TEST(RegressionReplay, AFileCutShortChecksEveryDigestItHolds) {
  const std::string name = "bots_and_reconnect.rec";
  std::string bytes;
  {
    std::ifstream file(PathOf(name), std::ios::binary);
    std::stringstream read;
    read << file.rdbuf();
    bytes = read.str();
  }
  const std::string text = RecordingText(PathOf(name));
  const struct {
    const char* what;
    std::string bytes;
  } cuts[] = {
      {"plain, inside a line", text.substr(0, text.size() * 3 / 5)},
      {"compressed, at a byte", bytes.substr(0, bytes.size() * 3 / 5)},
  };
  for (const auto& cut : cuts) {
    SCOPED_TRACE(cut.what);
    const std::string path = ScratchPath("cut");
    ASSERT_TRUE(WriteRecordingText(path, cut.bytes));
    const std::string held = RecordingText(path);
    const app::CheckOutcome outcome = Check(path);
    EXPECT_FALSE(outcome.divergence) << *outcome.divergence;
    EXPECT_FALSE(outcome.refusal) << *outcome.refusal;
    EXPECT_TRUE(outcome.endsEarly);
    EXPECT_EQ(outcome.lastLine, static_cast<int>(std::count(held.begin(), held.end(), '\n')));
    EXPECT_GE(outcome.digests, 2);
    EXPECT_EQ(outcome.digests, DigestsIn(held));
  }
}

}  // namespace
