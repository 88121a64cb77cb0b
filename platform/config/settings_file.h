#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// One small settings file as a program found it at start-up: missing (nothing to say), read
// (its bytes), or there but unreadable (why, for one console line).
struct SettingsFile {
  enum class State { kMissing, kRead, kUnreadable };
  State state = State::kMissing;
  // The path as a console line shows it: UTF-8, control characters as \xHH
  // (text::EscapeControlCharacters). Empty when there was no folder to look in.
  std::string shownPath;
  std::string text;  // kRead
  std::string why;   // kUnreadable

  bool operator==(const SettingsFile&) const = default;
};

// Reads the file at `path` whole. Anything but a regular file (a folder, a pipe that would
// never end) is unreadable, and so is one larger than `max_bytes`, whose reading stops there.
SettingsFile ReadSettingsFile(const std::filesystem::path& path, std::size_t max_bytes);

// Writes `text` as the whole file at `path`, making its folder when it is missing: written to a
// new file beside it first (new_file.h) and renamed over it, so that a reader finds the old text
// or the new, never half of it, and two programs writing it at once each leave a whole text. None
// when written; else why not.
std::optional<std::string> WriteSettingsFile(const std::filesystem::path& path, std::string_view text);

}  // namespace platform
