#include "window_activation.h"

#include "client/make_username.h"
#include "game_window.h"

namespace app {

void OnWindowActivated(GameWindow& window) {
  window.StartFrameRateSampler();
  window.console.Allocate();
  window.console.Hide();
  window.socket->SetActive(true);
  window.dispatchTimer->SetEnabled(true);
  // The title shows the new name only at its next refresh.
  window.state.username = client::MakeUsername(window.random);
}

}  // namespace app
