#include "platform/headless/window_system.h"

#include <thread>
#include <utility>
#include <chrono>

#include "platform/core/window.h"

namespace platform {

void HeadlessWindowSystem::WaitForInput(Micros timeout) {
  if (virtual_clock_ != nullptr) {
    virtual_clock_->Advance(timeout);
  } else {
    std::this_thread::sleep_for(std::chrono::microseconds(timeout));
  }
}

void HeadlessWindowSystem::PaintAndPresent() {
  for (Window* window : loop_.Windows()) {
    if (!window->Visible()) continue;
    window->Paint();
    // A system reads a shown window's pixels to present them, and reading them draws what the
    // frame queued: without this a headless client would never draw, and the benchmarks that
    // run one would leave the drawing out of what a frame costs.
    (void)std::as_const(window->GetCanvas()).Pixels();
  }
}

}  // namespace platform
