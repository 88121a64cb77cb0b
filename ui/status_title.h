#pragma once

#include <string>
#include <string_view>

#include "client/client_state.h"
#include "platform/core/timer.h"
#include "platform/core/window.h"

namespace ui {

// The whole heads-up display, one line:
// 🏓Ping: <ping> | Status: <status> | ID: <name> | FPS: <fps> | Players: <roster + 1>
// where <ping> is the wait of a stalled Ping (ClientState::pingWait) while there is one.
std::u16string StatusTitle(const client::ClientState& state);

// Whether `caption` is StatusTitle(state), found without building the title.
bool StatusTitleReads(std::u16string_view caption, const client::ClientState& state);

// Writes the status title as the game window's caption. Every idle receive pump asks for a
// refresh, so an unchanged title is recognised in place: nothing is built, allocated or written.
void RefreshStatusTitle(platform::Window& window, const client::ClientState& state);

// The frame-rate sampler: a plain count of the frames since the last sample, not divided by the
// time that really passed.
void SampleFrameRate(platform::Window& window, client::ClientState& state);

// Switches the sampler on. When it was off, the count starts again: frames counted while it was
// stopped would make the first sample after the pause several times the true rate, and slow
// the local avatar, whose step is divided by the rate, for that second.
void StartFrameRateSampler(platform::Timer& sampler, client::ClientState& state);

}  // namespace ui
