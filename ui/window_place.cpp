/*
 * Reads a window's saved place from settings text and writes it back in the same form. Reading is
 * all or nothing: the result is a full place of four numbers, or a message about the first problem
 * met, or neither when the file is missing. ReadLine handles one line at a time and collects the
 * numbers in an array that LoadWindowPlace checks for gaps at the end.
 */
#include "ui/window_place.h"

#include <array>
#include <charconv>

#include "text/visible_text.h"

namespace ui {
namespace {

constexpr std::string_view kUsualPlace = "; the window opens at its usual place";
// The order matters: a name's index is also its slot in `values`, and indexes from 2 up get the
// size limits.
constexpr std::array<std::string_view, 4> kNames = {"left", "top", "width", "height"};

// The carriage return is dropped only at the end, which is where files with CRLF line ends leave
// it.
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

// Why line `line` cannot be read into `values`; none when it is fine.
std::optional<std::string> ReadLine(std::string_view line, std::array<std::optional<int>, 4>& values) {
  const std::size_t equals = line.find('=');
  if (equals == std::string_view::npos) return text::QuotedText(line) + " is not \"name = number\"";
  const std::string_view name = Trimmed(line.substr(0, equals));
  const std::string_view number = Trimmed(line.substr(equals + 1));
  std::size_t index = 0;
  while (index < kNames.size() && kNames[index] != name) ++index;
  if (index == kNames.size()) return "unknown name " + text::QuotedText(name) + " (left, top, width or height)";
  if (values[index]) return std::string(name) + " is given twice";
  int value = 0;
  // Parsing stops at the first character that does not fit, so "12px" yields 12 with `end` short
  // of the text's end and is refused below. A minus sign is accepted, a plus sign is not.
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  // So "left = -8" is accepted, while "width = 0" is not.
  const bool size = index >= 2;
  const int low = size ? kLeastClientSize : -kMostWindowCoordinate;
  const int high = size ? kMostClientSize : kMostWindowCoordinate;
  if (number.empty() || error != std::errc() || end != number.data() + number.size() || value < low || value > high) {
    return std::string(name) + " must be a whole number from " + std::to_string(low) + " to " + std::to_string(high);
  }
  values[index] = value;
  return std::nullopt;
}

}  // namespace

LoadedWindowPlace LoadWindowPlace(const platform::SettingsFile& file) {
  if (file.state == platform::SettingsFile::State::kMissing) return {};
  if (file.state == platform::SettingsFile::State::kUnreadable) {
    std::string why = file.why;
    // Control characters, line breaks among them, would split the one-line message. The cast keeps
    // bytes of 0x80 and above, negative where char is signed, from being replaced too.
    for (char& c : why) {
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    }
    return {std::nullopt, file.shownPath + " cannot be read (" + why + ")" + std::string(kUsualPlace)};
  }
  std::string_view text = file.text;
  // A UTF-8 byte order mark would otherwise become part of the first name.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  std::array<std::optional<int>, 4> values;
  for (int number = 1; !text.empty(); ++number) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // The comment is cut before trimming, so "left = 120  # note" becomes "left = 120" and a line
    // with only a comment becomes empty.
    line = Trimmed(line.substr(0, line.find('#')));
    // Must happen before the `continue` below, or an empty line would be read forever. Skipped
    // lines still count in `number`.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.empty()) continue;
    if (std::optional<std::string> why = ReadLine(line, values)) {
      return {std::nullopt,
              file.shownPath + ", line " + std::to_string(number) + ": " + *why + std::string(kUsualPlace)};
    }
  }
  // Gaps are reported in the order of kNames, so an empty file is said to have no left.
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    if (!values[i]) return {std::nullopt, file.shownPath + ": no " + std::string(kNames[i]) + std::string(kUsualPlace)};
  }
  return {platform::WindowPlace{*values[0], *values[1], *values[2], *values[3]}, std::nullopt};
}

// LoadWindowPlace reads this text back to the same place as long as the numbers are within its
// limits.
std::string WindowPlaceText(const platform::WindowPlace& place) {
  return "# Where the game window was when it last closed; delete this file, or start the game with\n"
         "# --reset-window, to have it open at its usual place.\n"
         "left = " +
         std::to_string(place.left) + "\ntop = " + std::to_string(place.top) +
         "\nwidth = " + std::to_string(place.clientWidth) + "\nheight = " + std::to_string(place.clientHeight) + "\n";
}

}  // namespace ui
