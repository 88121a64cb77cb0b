#include "platform/headless/window_system.h"

#include <thread>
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
    if (window->Visible()) window->Paint();
  }
}

}  // namespace platform
