#pragma once

// The program's windows by their role, as a recording names them: an input goes to "game", not
// to the third window the program happened to make, so a replay finds each input's window again
// however the program comes to make its windows.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {
class Window;
}

namespace record {

inline constexpr std::string_view kErrorBoxRole = "error-box";
inline constexpr std::string_view kConsoleRole = "console";
inline constexpr std::string_view kGameRole = "game";
inline constexpr std::string_view kUpdateNoticeRole = "update-notice";

class WindowRoles {
 public:
  void Add(std::string_view role, platform::Window& window) { windows_.emplace_back(std::string(role), &window); }
  // Empty for a window with no role.
  std::string_view RoleOf(const platform::Window& window) const;
  platform::Window* Find(std::string_view role) const;

 private:
  std::vector<std::pair<std::string, platform::Window*>> windows_;
};

// Recordings of format version 1 named a window by the order the program made it: the error box,
// the console, the game window, the update notice. Empty past them.
std::string_view FirstFormatWindowRole(std::int64_t index);

}  // namespace record
