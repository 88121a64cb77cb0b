// The key settings file: what each kind of line binds, and the one console line each line it
// cannot take costs.
#include "play/key_bindings.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/virtual_keys.h"
#include "play/key_names.h"

namespace play {
namespace {

using M = Movement;
using namespace std::string_literals;

// The default keys with some movements bound elsewhere.
MovementKeys Keys(std::initializer_list<std::pair<Movement, std::uint16_t>> bound = {}) {
  // Starts from the default keys, so a row lists just what differs from them.
  MovementKeys keys;
  // The binds are made one at a time. In the row that swaps W and S, up and down are both on S
  // after the first, so this relies on Bind taking a key that another movement still has.
  for (const auto& [movement, place] : bound) keys.Bind(movement, place);
  return keys;
}

// Writes out every movement with its key, so a comparison also catches a change to a movement the
// row does not mention, and a failure prints names instead of numbers.
std::string KeysText(const MovementKeys& keys) {
  std::string text;
  for (std::size_t i = 0; i < kMovementCount; ++i) {
    // Needs the values of Movement to run from 0 to kMovementCount - 1 without a gap.
    const auto movement = static_cast<Movement>(i);
    text += std::string(MovementName(movement)) + "=" + KeyPlaceName(keys.Place(movement)) + " ";
  }
  return text;
}

// `keys` is the whole table expected, defaults included, and `messages` every console line in
// order, word for word.
struct Row {
  const char* name;
  std::string text;
  MovementKeys keys;
  std::vector<std::string> messages;
};

TEST(KeyBindings, EachLineBindsAMovementOrCostsOneConsoleLine) {
  // Ends the messages about lines that are dropped without a word on which key applies. The other
  // messages about a line say which key the movement stays on.
  const std::string ignored = "; the line is ignored";
  // Two rows hold zero bytes, at which a plain literal would be cut off: one uses the s suffix,
  // the UTF-16 one passes its length, 2 bytes of byte-order mark and 6 characters of 2 bytes, 14
  // in all. A quoted line is cut after 40 characters, so 100 x's come back as 40 and three dots.
  // F12 is written as kVkF1 + 11, as the function keys' codes follow one another.
  const Row rows[] = {
      {"an empty file", "", Keys(), {}},
      {"every movement",
       "up = Up\nleft = Left\ndown = Down\nright = Right\nsprint = Ctrl\ndash = Alt\n",
       Keys({{M::kUp, platform::kVkUp},
             {M::kLeft, platform::kVkLeft},
             {M::kDown, platform::kVkDown},
             {M::kRight, platform::kVkRight},
             {M::kSprint, platform::kVkControl},
             {M::kDash, platform::kVkAlt}}),
       {}},
      {"comments, blank lines, any case, spaces and tabs",
       "# arrows\n\n  UP=up  # forward\n\tLeft\t=\tLEFT\n   \n",
       Keys({{M::kUp, platform::kVkUp}, {M::kLeft, platform::kVkLeft}}),
       {}},
      {"CR LF line ends, and no line end at the last",
       "up = I\r\nleft = J\r\ndown = K\r\nright = L",
       Keys({{M::kUp, 'I'}, {M::kLeft, 'J'}, {M::kDown, 'K'}, {M::kRight, 'L'}}),
       {}},
      {"a UTF-8 byte-order mark, as Notepad writes", "\xEF\xBB\xBFup = I\n", Keys({{M::kUp, 'I'}}), {}},
      {"punctuation by name and by character, digits and function keys",
       "up = ;\nleft = Comma\ndown = /\nright = =\nsprint = F12\ndash = 0\n",
       Keys({{M::kUp, platform::kVkOem1},
             {M::kLeft, platform::kVkOemComma},
             {M::kDown, platform::kVkOem2},
             {M::kRight, platform::kVkOemPlus},
             {M::kSprint, platform::kVkF1 + 11},
             {M::kDash, '0'}}),
       {}},
      {"two movements swap their keys", "up = S\ndown = W\n", Keys({{M::kUp, 'S'}, {M::kDown, 'W'}}), {}},
      {"a movement bound to its own key", "up = w\n", Keys(), {}},
      {"an unknown movement",
       "jump = Space\n",
       Keys(),
       {"keys.conf, line 1: unknown movement \"jump\" (up, left, down, right, sprint or dash)" + ignored}},
      {"unknown keys",
       "up = \xC3\x9C\nleft = F13\ndown = F0\nright = Enter\nsprint = WW\n",
       Keys(),
       {"keys.conf, line 1: unknown key \"\xC3\x9C\"; up stays on W",
        "keys.conf, line 2: unknown key \"F13\"; left stays on A",
        "keys.conf, line 3: unknown key \"F0\"; down stays on S",
        "keys.conf, line 4: unknown key \"Enter\"; right stays on D",
        "keys.conf, line 5: unknown key \"WW\"; sprint stays on Shift"}},
      {"no key", "dash =\n", Keys(), {"keys.conf, line 1: no key after \"dash =\"; dash stays on Space"}},
      {"no equals sign", "up W\n", Keys(), {"keys.conf, line 1: \"up W\" is not \"movement = key\"" + ignored}},
      {"a movement bound twice: the first line stands",
       "up = I\n\nup = K\n",
       Keys({{M::kUp, 'I'}}),
       {"keys.conf, line 3: up is bound on line 1 already" + ignored}},
      {"the key another movement keeps by default",
       "up = A\n",
       Keys(),
       {"keys.conf, line 1: A is the key of left already; up stays on W"}},
      {"one key for two movements: the earlier line stands",
       "up = I\nleft = I\n",
       Keys({{M::kUp, 'I'}}),
       {"keys.conf, line 2: I is the key of up already; left stays on A"}},
      {"a refused line gives its movement back the key a line before it took",
       "left = W\nup = Nope\n",
       Keys(),
       {"keys.conf, line 1: W is the key of up already; left stays on A",
        "keys.conf, line 2: unknown key \"Nope\"; up stays on W"}},
      {"control bytes are shown, never written; a key name outside ASCII as it is written",
       "up = \x1B[31mred\nleft = W\x00\n\x01\x02\x7F\n"s,
       Keys(),
       {"keys.conf, line 1: unknown key \"\\x1b[31mred\"; up stays on W",
        "keys.conf, line 2: unknown key \"W\\x00\"; left stays on A",
        "keys.conf, line 3: \"\\x01\\x02\\x7f\" is not \"movement = key\"" + ignored}},
      {"a long line is quoted in part",
       std::string(100, 'x') + "\n",
       Keys(),
       {"keys.conf, line 1: \"" + std::string(40, 'x') + "...\" is not \"movement = key\"" + ignored}},
      {"UTF-16 text",
       std::string("\xFF\xFEu\0p\0 \0=\0 \0I\0", 14),
       Keys(),
       {"keys.conf is UTF-16 text, which the game does not read (save it as UTF-8); every movement keeps its "
        "default key"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The text is handed over directly; "keys.conf" is the name the messages begin with.
    const KeyBindings bindings = ParseKeyBindings(row.text, "keys.conf");
    EXPECT_EQ(KeysText(bindings.keys), KeysText(row.keys));
    EXPECT_EQ(bindings.messages, row.messages);
  }
}

// A replay of a recording made before the settings' messages kept UTF-8 whole says what its
// session said: every byte outside printable ASCII as \xHH, 32 bytes at most.
TEST(KeyBindings, RecordingsOfEarlierClientsQuoteTheFileByteByByte) {
  const struct {
    std::string text;
    // Parts to look for in the message, not the whole of it. The two ways of quoting differ in
    // three points: characters outside ASCII are kept or written as bytes, hex digits are lower or
    // upper case, and the cut comes after 40 or 32, so 35 x's are whole in one and shortened in
    // the other.
    std::string wholeCharacters, bytes;
  } rows[] = {
      {"\xC3\x9C = W\n", "unknown movement \"\xC3\x9C\"", "unknown movement \"\\xC3\\x9C\""},
      {"up = \x1B[2J\n", "unknown key \"\\x1b[2J\"", "unknown key \"\\x1B[2J\""},
      {std::string(35, 'x') + "\n", "\"" + std::string(35, 'x') + "\" is not",
       "\"" + std::string(32, 'x') + "...\" is not"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    // Without a third argument the parser keeps UTF-8 characters whole; kBytes has to be asked
    // for.
    const std::vector<std::string> whole = ParseKeyBindings(row.text, "keys.conf").messages;
    const std::vector<std::string> bytes = ParseKeyBindings(row.text, "keys.conf", Quoting::kBytes).messages;
    // These two stop the test when a message is missing, since whole[0] and bytes[0] below would
    // read past the end of an empty vector.
    ASSERT_EQ(whole.size(), 1u);
    ASSERT_EQ(bytes.size(), 1u);
    EXPECT_NE(whole[0].find(row.wholeCharacters), std::string::npos) << whole[0];
    EXPECT_NE(bytes[0].find(row.bytes), std::string::npos) << bytes[0];
  }
}

// The first ten bad lines get a message each and the eleventh message counts the rest: 5000 - 10 =
// 4990.
TEST(KeyBindings, AFileOfJunkCostsAScreenfulOfLinesAtMost) {
  std::string text;
  for (int i = 0; i < 5000; ++i) text += "junk\n";
  // Comes after all the junk, so it is bound only if the parser reads on once it has stopped
  // reporting single lines.
  text += "up = I\n";
  const KeyBindings bindings = ParseKeyBindings(text, "keys.conf");
  // Must hold before messages[10] is read.
  ASSERT_EQ(bindings.messages.size(), 11u);
  EXPECT_EQ(bindings.messages[0], "keys.conf, line 1: \"junk\" is not \"movement = key\"; the line is ignored");
  EXPECT_EQ(bindings.messages[10], "keys.conf: 4990 more lines cannot be read");
  EXPECT_EQ(bindings.keys.Place(Movement::kUp), 'I') << "the good line past the junk still counts";
}

// Takes the file as already looked up, with its state, path, text and the system's reason for a
// failure, so no row touches the disk. A missing file is no error and costs no message, and
// neither does a default-made SettingsFile. An unreadable one costs one line and leaves the
// default keys. The line end in "Permission denied\n" is shown as a question mark, which keeps the
// message on one console line.
TEST(KeyBindings, TheFileAsStartUpFoundIt) {
  using State = platform::SettingsFile::State;
  const struct {
    const char* name;
    platform::SettingsFile file;
    MovementKeys keys;
    std::vector<std::string> messages;
  } rows[] = {
      {"no file", {State::kMissing, "/home/p/.config/game-client/keys.conf", "", ""}, Keys(), {}},
      {"no settings folder at all", {}, Keys(), {}},
      {"read",
       {State::kRead, "/c/keys.conf", "up = I\nleft = ?\n", ""},
       Keys({{M::kUp, 'I'}}),
       {"/c/keys.conf, line 2: unknown key \"?\"; left stays on A"}},
      {"unreadable",
       {State::kUnreadable, "/c/keys.conf", "", "Permission denied\n"},
       Keys(),
       {"/c/keys.conf cannot be read (Permission denied?); every movement keeps its default key"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // Messages from here begin with the file's full path, so the player can see which file is
    // meant.
    const KeyBindings bindings = LoadKeyBindings(row.file);
    EXPECT_EQ(KeysText(bindings.keys), KeysText(row.keys));
    EXPECT_EQ(bindings.messages, row.messages);
  }
}

}  // namespace
}  // namespace play
