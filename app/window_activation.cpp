#include "window_activation.h"

#include "client/debug_console.h"
#include "client/make_username.h"
#include "game_window.h"

namespace app {

void OnWindowActivated(GameWindow& window) {
  window.StartFrameRateSampler();
  client::AllocConsole();  // fails harmlessly on a later activation: the process keeps its console
  client::HideConsole();
  window.socket->SetActive(true);
  window.dispatchTimer->SetEnabled(true);
  // The title shows the new name only at its next refresh.
  window.state.username = client::MakeUsername();
}

}  // namespace app
