#pragma once

// Every key the program answers, in one list: --help is made from it, the manual page from
// --help, and a test holds the README's table to it, so that none of them forgets a key again.
#include <span>
#include <string>
#include <string_view>

namespace app {

struct KeyUse {
  std::string_view keys;  // as a player reads them: "W, A, S, D", "F11, Alt+Enter"
  std::string_view what;
};

// The keys of the game window.
std::span<const KeyUse> GameKeys();
// The keys of a replay shown with --replay FILE; none of them reaches the replayed game.
std::span<const KeyUse> ReplayKeys();

// `heading` and then one line a key, the keys at column 3 and what they do at column 25,
// wrapped to 79 columns, as --help shows its options.
std::string KeyHelpText(std::string_view heading, std::span<const KeyUse> keys);

// A Markdown table of the keys, its first column headed `heading`, as the README has it.
std::string KeyMarkdownTable(std::string_view heading, std::span<const KeyUse> keys);

}  // namespace app
