#include "form_handlers.h"

#include "client/debug_console.h"
#include "client/make_username.h"
#include "ui/game_form.h"
#include "ui/status_title.h"

void OnWindowActivated(ui::GameWindow& form) {
  ui::StartFrameRateSampler(form);
  client::AllocConsole();  // fails harmlessly on a later activation: the process keeps its console
  client::HideConsole();
  form.socket->SetActive(true);
  form.dispatchTimer->SetEnabled(true);
  // The title shows the new name only at its next refresh.
  form.state.username = client::MakeUsername();
}
