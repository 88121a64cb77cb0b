/*
 * Holds the key lists as constant tables and turns a list into text in two shapes: aligned help
 * lines or a Markdown table. The formatters take whichever span they are given, so a key is added
 * or reworded in its table alone. Widths are counted in bytes, so the columns line up only while
 * the entries stay ASCII.
 */
#include "key_list.h"

#include <array>

namespace app {
namespace {

constexpr std::array kGameKeys{
    KeyUse{"W, A, S, D", "move up, left, down and right"},
    KeyUse{"Shift", "held with a movement key: a little faster"},
    KeyUse{"Space", "a short dash"},
    KeyUse{"T", "shows the debug console"},
    KeyUse{"E", "tries to reconnect at once"},
    KeyUse{"F2", "shows or hides the network graph"},
    KeyUse{"F11, Alt+Enter", "full screen, with the title's status line over the top, and back"},
    KeyUse{"F12", "saves a screenshot in the pictures folder"},
};

constexpr std::array kReplayKeys{
    KeyUse{"P", "pauses and resumes"},
    KeyUse{"Right", "shows one frame more and pauses"},
    KeyUse{"Up, Down", "double and halve the speed (x0.25 to x8)"},
    KeyUse{"PageDown, PageUp", "go 10 s forward and back"},
    KeyUse{"Home", "starts again from the beginning, at x1"},
};

// Counted from 0: the keys start after 2 spaces, their meaning after 24, which leaves 55
// characters of it a line.
constexpr std::size_t kKeyColumn = 2, kWhatColumn = 24, kLineWidth = 79;

// `text` in lines that fit between kWhatColumn and kLineWidth, broken at spaces; the first line
// continues what is already on `out`'s last line.
void AppendWrapped(std::string& out, std::string_view text) {
  std::size_t column = kWhatColumn;
  bool line_empty = true;
  while (!text.empty()) {
    const std::size_t space = text.find(' ');
    const std::string_view word = text.substr(0, space);
    // The last word needs its own case: npos + 1 wraps to 0, so substr would return the same text
    // again and the loop would not end.
    text = space == std::string_view::npos ? std::string_view() : text.substr(space + 1);
    // The 1 is the space before the word. For F11, "the" ends at 74 and "top," at 74 + 1 + 4 = 79,
    // which still fits; "and" would reach 83 and starts a new line. A word too long for any line
    // is put out whole, since an empty line is not broken again.
    if (!line_empty && column + 1 + word.size() > kLineWidth) {
      out += '\n';
      out.append(kWhatColumn, ' ');
      column = kWhatColumn;
      line_empty = true;
    }
    if (!line_empty) {
      out += ' ';
      ++column;
    }
    out += word;
    column += word.size();
    line_empty = false;
  }
  out += '\n';
}

}  // namespace

// The spans point into constants with static storage, so callers may keep them.
std::span<const KeyUse> GameKeys() { return kGameKeys; }

std::span<const KeyUse> ReplayKeys() { return kReplayKeys; }

std::string KeyHelpText(std::string_view heading, std::span<const KeyUse> keys) {
  std::string text(heading);
  text += '\n';
  for (const KeyUse& key : keys) {
    text.append(kKeyColumn, ' ');
    text += key.keys;
    // Keys too long for their column get a line of their own, as help texts do.
    if (kKeyColumn + key.keys.size() + 2 > kWhatColumn) {
      text += '\n';
      text.append(kWhatColumn, ' ');
    } else {
      // At least two spaces stay between the columns: "F11, Alt+Enter" is 14 long and gets 8, and
      // 20 is the longest that shares its line.
      text.append(kWhatColumn - kKeyColumn - key.keys.size(), ' ');
    }
    AppendWrapped(text, key.what);
  }
  return text;
}

// Cells are copied unescaped, so a '|' in an entry would split its cell.
std::string KeyMarkdownTable(std::string_view heading, std::span<const KeyUse> keys) {
  std::string table = "| " + std::string(heading) + " | What it does |\n|---|---|\n";
  for (const KeyUse& key : keys) {
    table += "| " + std::string(key.keys) + " | " + std::string(key.what) + " |\n";
  }
  return table;
}

}  // namespace app
