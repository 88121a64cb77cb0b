#include "game_form.h"

#include <stdexcept>
#include <string>

#include "platform/codepage.h"

namespace {

template <typename T>
T* Require(const TForm3& form, std::u16string_view name) {
  auto* found = dynamic_cast<T*>(form.FindComponent(name));
  if (found == nullptr) throw std::logic_error("the game window's layout lacks " + platform::ToUtf8(name));
  return found;
}

}  // namespace

void TForm3::ResolveComponents() {
  Shape1 = Require<platform::Shape>(*this, u"Shape1");
  TcpClient1 = Require<platform::TcpClient>(*this, u"TcpClient1");
  RecieveJSON = Require<platform::Timer>(*this, u"RecieveJSON");
  reconnectTimer = Require<platform::Timer>(*this, u"reconnectTimer");
  pingTimer = Require<platform::Timer>(*this, u"pingTimer");
  gameTimer = Require<platform::Timer>(*this, u"gameTimer");
  Timer1 = Require<platform::Timer>(*this, u"Timer1");
  sendPosition = Require<platform::Timer>(*this, u"sendPosition");
}

platform::Shape* FindAvatar(const TForm3& form, std::u16string_view name) {
  // Runs for every remote avatar in every frame: build the key in a buffer that keeps its room.
  thread_local std::u16string key;
  key.assign(u"Player_");
  key.append(name);
  return dynamic_cast<platform::Shape*>(form.FindComponent(key));
}
