#include "game_form.h"

#include <string>

#include "form_layout.h"

namespace ui {
void GameWindow::ResolveComponents() {
  localAvatar = ui::RequireComponent<platform::Shape>(*this, u"localAvatar");
  socket = ui::RequireComponent<platform::TcpClient>(*this, u"socket");
  dispatchTimer = ui::RequireComponent<platform::Timer>(*this, u"dispatchTimer");
  reconnectTimer = ui::RequireComponent<platform::Timer>(*this, u"reconnectTimer");
  pingTimer = ui::RequireComponent<platform::Timer>(*this, u"pingTimer");
  frameTimer = ui::RequireComponent<platform::Timer>(*this, u"frameTimer");
  frameRateSampler = ui::RequireComponent<platform::Timer>(*this, u"frameRateSampler");
  reportTimer = ui::RequireComponent<platform::Timer>(*this, u"reportTimer");
}

platform::Shape* FindAvatar(const GameWindow& form, std::u16string_view name) {
  // Runs for every remote avatar in every frame: build the key in a buffer that keeps its room.
  thread_local std::u16string key;
  key.assign(u"Player_");
  key.append(name);
  return dynamic_cast<platform::Shape*>(form.FindComponent(key));
}

}  // namespace ui
