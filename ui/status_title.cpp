#include "status_title.h"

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
  title += DecimalText(static_cast<std::int64_t>(state.connection.roster.Size()) + 1);
  return title;
}

void RefreshStatusTitle(platform::Window& window, const client::ClientState& state) {
  window.SetCaption(StatusTitle(state));
}

void StartFrameRateSampler(platform::Timer& sampler, client::ClientState& state) {
  if (sampler.Enabled()) return;
  state.frameCount = 0;
  sampler.SetEnabled(true);
}

void SampleFrameRate(platform::Window& window, client::ClientState& state) {
  state.fps = state.frameCount;
  state.frameCount = 0;
  RefreshStatusTitle(window, state);
}

}  // namespace ui
