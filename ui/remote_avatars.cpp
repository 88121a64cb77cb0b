#include "remote_avatars.h"

#include <string>

#include "client/avatar_names.h"
#include "platform/core/control.h"
#include "status_title.h"

namespace ui {
void WindowRoster::LogLine(std::u16string_view line) { log_.Line(line); }

void WindowRoster::RefreshStatusTitle() { ui::RefreshStatusTitle(window_, state_); }

bool WindowRoster::AvatarExists(std::u16string_view player) { return client::FindAvatar(window_, player) != nullptr; }

bool WindowRoster::CreateAvatar(std::u16string_view player) {
  std::u16string name = client::AvatarComponentName(player);
  if (name.size() > kMaxComponentName || !platform::IsValidComponentName(name)) return false;
  auto& avatar = window_.Create<platform::Shape>(&window_);
  avatar.SetName(std::move(name));
  // Hidden, so the platform never paints it: what is seen of it is what the frame step draws.
  avatar.SetVisible(false);
  return true;
}

void WindowRoster::DestroyAvatar(std::u16string_view player) {
  if (platform::Shape* avatar = client::FindAvatar(window_, player)) window_.Destroy(*avatar);
}

}  // namespace ui
