/*
 * Looks windows up by address or by role in one list, where the first match added wins.
 */
#include "record/window_roles.h"

#include <array>
#include <cstdint>

namespace record {

// The view points into the stored string, so a later Add may invalidate it.
std::string_view WindowRoles::RoleOf(const platform::Window& window) const {
  for (const auto& [role, known] : windows_) {
    if (known == &window) return role;
  }
  return {};
}

platform::Window* WindowRoles::Find(std::string_view role) const {
  for (const auto& [known_role, window] : windows_) {
    if (known_role == role) return window;
  }
  return nullptr;
}

std::string_view FirstFormatWindowRole(std::int64_t index) {
  constexpr std::array<std::string_view, 4> kOrder = {kErrorBoxRole, kConsoleRole, kGameRole, kUpdateNoticeRole};
  // Index 2 gives kGameRole; -1 and 4 give the empty view.
  return index >= 0 && index < static_cast<std::int64_t>(kOrder.size()) ? kOrder[static_cast<std::size_t>(index)]
                                                                        : std::string_view();
}

}  // namespace record
