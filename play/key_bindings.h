#pragma once

// The key settings file: one binding a line, `#` to the end of a line a comment, blank lines
// ignored; the movements named as the file names them (MovementName), the keys by their place
// (key_names.h):
//
//     up = W
//     left = A
//     down = S
//     right = D
//     sprint = Shift
//     dash = Space
//
// A line that cannot be taken costs one console line naming the file and the line, and the
// movement keeps its default key; so does a movement the file does not name.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/config/settings_file.h"
#include "play/movement_keys.h"

namespace play {

// Where the key settings file lives, inside the user's settings folder.
inline constexpr std::string_view kKeyBindingsFolder = "game-client";
inline constexpr std::string_view kKeyBindingsFileName = "keys.conf";
// A few lines of text; anything larger is no key settings file.
inline constexpr std::size_t kMaxKeyBindingsBytes = 64 * 1024;

// What a key settings file made of the movement keys: the keys, and the console lines (UTF-8,
// without control characters) that say what it could not take.
struct KeyBindings {
  MovementKeys keys;
  std::vector<std::string> messages;
};

// How a message quotes the file's text: as every settings file's messages do (text::QuotedText:
// UTF-8 characters whole, control characters as \xhh, 40 bytes), or byte by byte, every byte
// outside printable ASCII as \xHH and 32 bytes, as the clients of recordings before version 4
// did, whose replays must say what their sessions said.
enum class Quoting { kWholeCharacters, kBytes };

// The file's text; `shown_path` names it in the messages. At most a screenful of messages: the
// lines past that are counted in one more.
KeyBindings ParseKeyBindings(std::string_view text, std::string_view shown_path,
                             Quoting quoting = Quoting::kWholeCharacters);

// The file as start-up found it: none gives the default keys and says nothing, one that could
// not be read the default keys and one line.
KeyBindings LoadKeyBindings(const platform::SettingsFile& file, Quoting quoting = Quoting::kWholeCharacters);

}  // namespace play
