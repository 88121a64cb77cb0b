/*
 * Turns the text of a key settings file into a table of movement keys and the messages for what it
 * refused. The text is cut into numbered lines, and each line with content either fills its
 * movement's slot or adds a refusal. Keys shared by two movements are settled once the last line
 * is in, since a conflict depends on the whole table. The slots still filled then go over the
 * defaults. The refusals are sorted by line at the end, because the shared-key step adds its own
 * out of file order.
 */
#include "play/key_bindings.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <optional>
#include <utility>

#include "play/key_names.h"
#include "text/visible_text.h"

namespace play {
namespace {

// Thirteen refusals give ten messages and one more that says "3 more lines cannot be read".
constexpr std::size_t kMostMessages = 10;

// A movement's key and the line that gave it; the line number decides which of two bindings came
// first.
struct Binding {
  std::uint16_t place = 0;
  int line = 0;
};

// The line stays apart from the text so that refusals can be sorted before they become messages.
struct Refusal {
  int line;
  std::string why;
};

// The parts one after the other. Appended, never a literal put before a temporary string, which
// GCC 12 at -O3 takes for an overlapping copy (GCC bug 105329, a false -Wrestrict).
std::string Joined(std::initializer_list<std::string_view> parts) {
  std::string joined;
  for (const std::string_view part : parts) joined += part;
  return joined;
}

// The quoting of recordings before version 4: every byte outside printable ASCII as \xHH, and a
// long text cut at 32 bytes.
std::string QuotedBytes(std::string_view bytes) {
  constexpr std::size_t kMostQuoted = 32;
  constexpr char kHexDigits[] = "0123456789ABCDEF";
  std::string quoted = "\"";
  for (const char c : bytes.substr(0, kMostQuoted)) {
    // Unsigned, so that 0xC3 splits into 12 and 3 and is written \xC3; a negative char would index
    // before the digits.
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F) {
      quoted += c;
    } else {
      quoted += "\\x";
      quoted += kHexDigits[byte >> 4];
      quoted += kHexDigits[byte & 0xF];
    }
  }
  if (bytes.size() > kMostQuoted) quoted += "...";
  quoted += '"';
  return quoted;
}

using Quote = std::string (*)(std::string_view);

Quote QuoteFor(Quoting quoting) { return quoting == Quoting::kBytes ? QuotedBytes : text::QuotedText; }

// Takes off spaces and tabs only. The result is a view into `text`, empty when nothing else is
// there.
std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::optional<Movement> MovementNamed(std::string_view name) {
  for (std::size_t i = 0; i < kMovementCount; ++i) {
    const auto movement = static_cast<Movement>(i);
    const std::string_view movement_name = MovementName(movement);
    // Only the file's side is lowered, so MovementName must give lower case for a name to match.
    // Names of different lengths compare unequal.
    const bool same = std::equal(name.begin(), name.end(), movement_name.begin(), movement_name.end(),
                                 [](char a, char b) { return (a >= 'A' && a <= 'Z' ? a - 'A' + 'a' : a) == b; });
    if (same) return movement;
  }
  return std::nullopt;
}

// Reads the key from a fresh MovementKeys, so it names the default and not what the file has bound
// so far.
std::string StaysOnDefault(Movement movement) {
  return Joined({MovementName(movement), " stays on ", KeyPlaceName(MovementKeys().Place(movement))});
}

// One line, comment and line end taken off: a binding, or why not.
void ReadLine(std::string_view line, int number, Quote quote, std::array<std::optional<Binding>, kMovementCount>& bound,
              std::vector<Refusal>& refusals) {
  // The first '=' splits the line, so "up = =" leaves "=" as the key, which is itself a key name.
  const std::size_t equals = line.find('=');
  if (equals == std::string_view::npos) {
    refusals.push_back({number, Joined({quote(line), " is not \"movement = key\"; the line is ignored"})});
    return;
  }
  const std::string_view name = Trimmed(line.substr(0, equals));
  const std::string_view key = Trimmed(line.substr(equals + 1));
  const std::optional<Movement> movement = MovementNamed(name);
  if (!movement) {
    refusals.push_back({number, Joined({"unknown movement ", quote(name),
                                        " (up, left, down, right, sprint or dash); the line is ignored"})});
    return;
  }
  const std::optional<std::uint16_t> place = KeyPlaceNamed(key);
  if (!place) {
    // `name` goes in unquoted because it has already matched a movement, so it holds nothing but
    // letters.
    const std::string what =
        key.empty() ? Joined({"no key after \"", name, " =\""}) : Joined({"unknown key ", quote(key)});
    refusals.push_back({number, Joined({what, "; ", StaysOnDefault(*movement)})});
    return;
  }
  // The first line that binds a movement wins. A line refused for its key leaves the slot empty,
  // so a later line can still fill it.
  std::optional<Binding>& binding = bound[static_cast<std::size_t>(*movement)];
  if (binding) {
    refusals.push_back({number, Joined({MovementName(*movement), " is bound on line ", std::to_string(binding->line),
                                        " already; the line is ignored"})});
    return;
  }
  binding = Binding{*place, number};
}

// No key drives two movements: a line that gives a movement the key another one keeps (its
// default, or an earlier line's) is refused, and its movement keeps its default, which may in
// turn take the key of a line that comes earlier. Each round refuses one line or ends.
void RefuseSharedKeys(std::array<std::optional<Binding>, kMovementCount>& bound, std::vector<Refusal>& refusals) {
  // A refused movement falls back to its default, which may clash with a binding already passed,
  // so the table is built again. If up defaults to W and down to S, "up = S" is refused in one
  // round, and "left = W" in the next because up is back on W. Each refusal empties a slot, so the
  // rounds end.
  for (bool refused = true; refused;) {
    refused = false;
    MovementKeys keys;
    // Compared with all bindings in place, two movements may swap their default keys without a
    // clash.
    for (std::size_t i = 0; i < kMovementCount; ++i) {
      if (bound[i]) keys.Bind(static_cast<Movement>(i), bound[i]->place);
    }
    for (std::size_t i = 0; i < kMovementCount && !refused; ++i) {
      if (!bound[i]) continue;
      for (std::size_t other = 0; other < kMovementCount && !refused; ++other) {
        if (other == i || keys.Place(static_cast<Movement>(other)) != bound[i]->place) continue;
        // Of two lines with the same key the later one loses; the pair comes up again with the
        // roles exchanged. A movement on its default has no line and keeps its key.
        if (bound[other] && bound[other]->line > bound[i]->line) continue;
        refusals.push_back({bound[i]->line, Joined({KeyPlaceName(bound[i]->place), " is the key of ",
                                                    MovementName(static_cast<Movement>(other)), " already; ",
                                                    StaysOnDefault(static_cast<Movement>(i))})});
        bound[i].reset();
        refused = true;
      }
    }
  }
}

std::string AtLine(std::string_view shown_path, int line) {
  return Joined({shown_path, ", line ", std::to_string(line), ": "});
}

}  // namespace

KeyBindings ParseKeyBindings(std::string_view text, std::string_view shown_path, Quoting quoting) {
  KeyBindings bindings;
  // Returns before the lines are split, so such a file costs one message instead of one for each
  // garbled line.
  if (text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF")) {
    bindings.messages.push_back(Joined({shown_path,
                                        " is UTF-16 text, which the game does not read (save it as UTF-8); every "
                                        "movement keeps its default key"}));
    return bindings;
  }
  // Notepad may start a UTF-8 file with a byte-order mark.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  std::array<std::optional<Binding>, kMovementCount> bound;
  std::vector<Refusal> refusals;
  int number = 0;
  while (!text.empty()) {
    // Blank and comment lines count too, so the numbers match what an editor shows.
    ++number;
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // The last line may lack a line feed; npos + 1 would wrap to 0, remove nothing and loop
    // forever.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    // Trimmed keeps a carriage return, which would otherwise become part of the key's name.
    if (line.ends_with('\r')) line.remove_suffix(1);
    line = Trimmed(line.substr(0, line.find('#')));
    if (!line.empty()) ReadLine(line, number, QuoteFor(quoting), bound, refusals);
  }
  RefuseSharedKeys(bound, refusals);
  for (std::size_t i = 0; i < kMovementCount; ++i) {
    if (bound[i]) bindings.keys.Bind(static_cast<Movement>(i), bound[i]->place);
  }
  // Sorted before the cut, so the messages kept are those nearest the top of the file. A line is
  // refused at most once, so the count of the rest is a count of lines.
  std::stable_sort(refusals.begin(), refusals.end(),
                   [](const Refusal& a, const Refusal& b) { return a.line < b.line; });
  for (std::size_t i = 0; i < std::min(refusals.size(), kMostMessages); ++i) {
    bindings.messages.push_back(Joined({AtLine(shown_path, refusals[i].line), refusals[i].why}));
  }
  if (refusals.size() > kMostMessages) {
    bindings.messages.push_back(
        Joined({shown_path, ": ", std::to_string(refusals.size() - kMostMessages), " more lines cannot be read"}));
  }
  return bindings;
}

KeyBindings LoadKeyBindings(const platform::SettingsFile& file, Quoting quoting) {
  switch (file.state) {
    case platform::SettingsFile::State::kMissing: return {};
    case platform::SettingsFile::State::kRead: return ParseKeyBindings(file.text, file.shownPath, quoting);
    case platform::SettingsFile::State::kUnreadable: {
      KeyBindings bindings;
      std::string why = file.why;
      for (char& c : why) {
        // The cast keeps UTF-8 bytes, which a signed char would hold as negative numbers and so
        // turn into '?'.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
      }
      bindings.messages.push_back(
          Joined({file.shownPath, " cannot be read (", why, "); every movement keeps its default key"}));
      return bindings;
    }
  }
  // Reached only by a value outside the enumerators, which counts as a missing file.
  return {};
}

}  // namespace play
