// Keys in a recording: each key line with its code and its place, and the header with the key
// settings file as the session read it, written by the recorder and read back; a version 1
// recording, from before keys had places, read as a US keyboard with the default keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/event_loop.h"
#include "platform/core/window.h"
#include "record/recorder.h"
#include "record/recording.h"
#include "record/input_layers.h"
#include "record/window_roles.h"
#include "tests/support/recording_text.h"

namespace {

using State = platform::SettingsFile::State;
using Kind = platform::WindowInput::Kind;

TEST(KeyLines, KeysAndKeySettingsReadBackAsRecorded) {
  // The third row is the hard one for a JSON header: backslashes, a CR LF, a control byte and a
  // lone 0xE9, which is not valid UTF-8, must all come back byte for byte. The two missing files
  // differ in their path alone, so an empty path has to survive as well.
  const platform::SettingsFile settings[] = {
      {State::kMissing, "/home/p/.config/game-client/keys.conf", "", ""},
      {State::kMissing, "", "", ""},
      {State::kRead, "C:\\Users\\p\\AppData\\Roaming\\game-client\\keys.conf", "up = I\r\n# \x01\xE9\n", ""},
      {State::kUnreadable, "/k.conf", "", "larger than 64 KiB"},
  };
  for (const platform::SettingsFile& keys : settings) {
    SCOPED_TRACE(keys.shownPath + " " + keys.text);
    const std::string path = testing::TempDir() + "/key_lines_test.txt";
    {
      // The block destroys the recorder before the file is read back; no call in it asks for the
      // end event that is counted below.
      std::string why;
      record::Header header;
      header.keySettings = keys;
      record::Recorder recorder(record::RecordingFile::Open(path, why), header);
      recorder.Begin();
      platform::VirtualClock clock;
      platform::EventLoop loop(clock);
      platform::Window window(nullptr, loop);
      record::WindowRoles windows;
      windows.Add(record::kGameRole, window);
      // This gate is what links the window's input to the recorder, so it has to be set before the
      // first key.
      loop.windowInputGate = record::RecordingInputGate(windows, recorder);
      // Becomes events[0], which is why the inputs are checked from index 1.
      recorder.ClockRead(header.clockMicros);  // the loop's pass that runs the keys
      // Code and place differ in both key calls, so a recorder or reader that mixed up the two
      // would be caught.
      window.KeyDown('Z', 'W');                // the French Z
      window.KeyUp(0xBC, 'W');                 // the Dvorak comma
      window.ReleaseHeldKeys();
    }
    const record::ReadResult read = record::ReadRecording(RecordingText(path));
    // Asserted, not just expected, because the lines below dereference the recording.
    ASSERT_TRUE(read.recording) << read.error;
    EXPECT_EQ(read.recording->header.version, record::kFormatVersion);
    EXPECT_EQ(read.recording->header.keySettings, keys);
    const std::vector<record::Event>& events = read.recording->events;
    ASSERT_EQ(events.size(), 5u);  // the clock, three inputs, the end
    EXPECT_EQ(events[1].input.kind, Kind::kKeyDown);
    EXPECT_EQ(events[1].input.a, 'Z');
    EXPECT_EQ(events[1].input.b, 'W');
    EXPECT_EQ(events[2].input.kind, Kind::kKeyUp);
    EXPECT_EQ(events[2].input.a, 0xBC);
    EXPECT_EQ(events[2].input.b, 'W');
    // Releasing the held keys is recorded as one lost focus, not as a key-up for each key.
    EXPECT_EQ(events[3].input.kind, Kind::kFocusLost);
  }
}

TEST(KeyLines, AVersionOneKeyIsAtThePlaceOfItsCodeWithTheDefaultKeys) {
  // The first key line has no place, so its place must come from its code, 87. The second has code
  // 16 and a place of 87 that disagrees, which shows which of the two the reader uses.
  const std::string text =
      "{\"format\":\"game-client recording\",\"version\":1,\"client\":\"0.1.0\",\"server\":\"\",\"width\":635,"
      "\"height\":299,\"scale\":\"\",\"seed\":\"1\",\"clock\":5000000,\"wall\":1}\n"
      "{\"k\":\"key-down\",\"t\":3,\"r\":9,\"w\":2,\"key\":87}\n"
      "{\"k\":\"key-up\",\"t\":3,\"r\":9,\"w\":2,\"key\":16,\"place\":87}\n"
      "{\"k\":\"end\",\"t\":4,\"r\":12}\n";
  const record::ReadResult read = record::ReadRecording(text);
  ASSERT_TRUE(read.recording) << read.error;
  EXPECT_EQ(read.recording->header.keySettings, platform::SettingsFile{}) << "no file: the default keys";
  ASSERT_EQ(read.recording->events.size(), 3u);
  EXPECT_EQ(read.recording->events[0].input.b, 87);
  EXPECT_EQ(read.recording->events[0].window, "game") << "version 1 named the game window by its place, 2";
  EXPECT_EQ(read.recording->events[1].input.b, 16) << "version 1 had no places: a stray one is not read";
}

TEST(KeyLines, AVersionTwoRecordingWithoutPlacesOrKeySettingsIsRefused) {
  // Left without its closing brace, so that each row can add its own key settings fields, or none,
  // before closing it.
  const std::string header =
      "{\"format\":\"game-client recording\",\"version\":2,\"client\":\"0.1.0\",\"server\":\"\",\"width\":635,"
      "\"height\":299,\"scale\":\"\",\"seed\":\"1\",\"clock\":5000000,\"wall\":1";
  const std::string keys = ",\"keys-path\":\"/k.conf\",\"keys\":null}\n";
  const std::string end = "{\"k\":\"end\",\"t\":4,\"r\":12}\n";
  const struct {
    std::string text;
    std::string error;
  } rows[] = {
      {header + "}\n" + end, "line 1: \"keys-path\" must be a string"},
      {header + ",\"keys-path\":\"/k.conf\"}\n" + end, "line 1: \"keys\" must be a string"},
      {header + ",\"keys-path\":\"/k.conf\",\"keys\":\"up = I\",\"keys-error\":\"no\"}\n" + end,
       "line 1: \"keys-error\" goes only with \"keys\": null"},
      {header + ",\"keys-path\":\"/k.conf\",\"keys\":\"" + std::string(64 * 1024 + 1, '#') + "\"}\n" + end,
       "line 1: \"keys\" is longer than 64 KiB"},
      {header + keys + "{\"k\":\"key-down\",\"t\":3,\"r\":9,\"w\":\"game\",\"key\":87}\n" + end,
       "line 2: \"place\" must be a whole number"},
      {header + keys + "{\"k\":\"key-up\",\"t\":3,\"r\":9,\"w\":\"game\",\"key\":87,\"place\":65536}\n" + end,
       "line 2: \"place\" is out of range (0 to 65535)"},
  };
  for (const auto& row : rows) {
    const record::ReadResult read = record::ReadRecording(row.text);
    // A refusal gives no recording at all, not even the part read before the bad line.
    EXPECT_FALSE(read.recording) << row.error;
    EXPECT_EQ(read.error, row.error);
  }
}

}  // namespace
