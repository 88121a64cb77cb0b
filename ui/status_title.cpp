#include "status_title.h"

#include "game_form.h"
#include "protocol/decimal_text.h"

namespace ui {
using protocol::DecimalText;

std::u16string StatusTitle(const client::ClientState& state) {
  std::u16string title = u"\U0001F3D3Ping: ";
  title += DecimalText(state.ping);
  title += u" | Status: ";
  title += state.statusText;
  title += u" | ID: ";
  title += state.username;
  title += u" | FPS: ";
  title += DecimalText(state.fps);
  title += u" | Players: ";
  title += DecimalText(static_cast<std::int64_t>(state.roster.Size()) + 1);
  return title;
}

void RefreshStatusTitle(GameWindow& form) { form.SetCaption(StatusTitle(form.state)); }

void StartFrameRateSampler(GameWindow& form) {
  if (form.frameRateSampler->Enabled()) return;
  form.state.frameCount = 0;
  form.frameRateSampler->SetEnabled(true);
}

void SampleFrameRate(GameWindow& form) {
  form.state.fps = form.state.frameCount;
  form.state.frameCount = 0;
  RefreshStatusTitle(form);
}

}  // namespace ui
