#include "game_form.h"

#include <string>

#include "form_layout.h"

void TForm3::ResolveComponents() {
  Shape1 = ui::RequireComponent<platform::Shape>(*this, u"Shape1");
  TcpClient1 = ui::RequireComponent<platform::TcpClient>(*this, u"TcpClient1");
  RecieveJSON = ui::RequireComponent<platform::Timer>(*this, u"RecieveJSON");
  reconnectTimer = ui::RequireComponent<platform::Timer>(*this, u"reconnectTimer");
  pingTimer = ui::RequireComponent<platform::Timer>(*this, u"pingTimer");
  gameTimer = ui::RequireComponent<platform::Timer>(*this, u"gameTimer");
  Timer1 = ui::RequireComponent<platform::Timer>(*this, u"Timer1");
  sendPosition = ui::RequireComponent<platform::Timer>(*this, u"sendPosition");
}

platform::Shape* FindAvatar(const TForm3& form, std::u16string_view name) {
  // Runs for every remote avatar in every frame: build the key in a buffer that keeps its room.
  thread_local std::u16string key;
  key.assign(u"Player_");
  key.append(name);
  return dynamic_cast<platform::Shape*>(form.FindComponent(key));
}
