#pragma once

// The window-system test, run on the desktop of each build (platform/core/desktop.h): the same
// cases on SDL and on Win32. What differs between the back ends is only how their system hands
// a window its input and shows it, which each back end supplies as a DesktopDriver
// (sdl/desktop_driver.cpp, win32/desktop_driver.cpp).
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/desktop.h"
#include "platform/core/event_loop.h"
#include "platform/core/window.h"

namespace platform {

// One back end's system as a test sees it: input given to a window as the system gives it, and
// what the system shows of the window. Coordinates and sizes are in screen pixels.
class DesktopDriver {
 public:
  enum class Stroke { kDown, kRepeat, kUp };
  using Pixels = std::pair<int, int>;  // x and y, or width and height
  using NativeId = std::uintptr_t;

  virtual ~DesktopDriver() = default;

  // Input, queued in order as the system queues it; the desktop's PumpInput takes it in.
  // A key by the code the layout gives it and its place (platform/core/virtual_keys.h): the key
  // that types Z on a French keyboard is 'Z' at 'W'.
  virtual void KeyAt(const Window& window, Stroke stroke, std::uint16_t virtual_key, std::uint16_t place) = 0;
  // A key of a US keyboard, at the place of its code.
  void Key(const Window& window, Stroke stroke, std::uint16_t virtual_key) {
    KeyAt(window, stroke, virtual_key, virtual_key);
  }
  virtual void RightButton(const Window& window, bool pressed, int x, int y) = 0;
  virtual void Focus(const Window& window, bool gained) = 0;
  virtual void CloseButton(const Window& window) = 0;
  // The session asks the application to end.
  virtual void Quit() = 0;
  // The user drags the frame until the client area has `size`.
  virtual void Resize(const Window& window, Pixels size) = 0;
  // The screen lost what it showed of the window.
  virtual void Expose(const Window& window) = 0;

  // What the system shows.
  virtual bool Shown(const Window& window) = 0;
  virtual std::string Caption(const Window& window) = 0;  // UTF-8
  virtual Pixels ClientSize(const Window& window) = 0;
  virtual Pixels FramePosition(const Window& window) = 0;
  virtual bool Sizeable(const Window& window) = 0;
  virtual std::uint32_t ScreenPixel(const Window& window, int x, int y) = 0;  // 0xRRGGBB
  // Changes a pixel on the screen behind the back end's back.
  virtual void SetScreenPixel(const Window& window, int x, int y, std::uint32_t rgb) = 0;
  // The system's own window behind `window`, and whether it still exists.
  virtual NativeId Native(const Window& window) = 0;
  virtual bool Exists(NativeId native) = 0;
};

// Why this machine has no desktop to test on, or null when it has one.
const char* WhyNoDesktop();
// The driver of this build's back end; make it after the desktop.
std::unique_ptr<DesktopDriver> MakeDesktopDriver();

// The desktop with one form on it, red, 635 x 299, whose keys and activations are written down.
class WindowSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* why = WhyNoDesktop()) GTEST_SKIP() << why;
    desktop_ = OpenDesktop(loop_);
    driver_ = MakeDesktopDriver();
    window_ = std::make_unique<Window>(nullptr, loop_);
    WindowSettings settings;
    settings.caption = u"Form3";
    settings.clientWidth = 635;
    settings.clientHeight = 299;
    settings.color = 0x0000FF;  // red, as Windows writes colours
    window_->Apply(settings);
    window_->onKeyDown = [this](std::uint16_t key, std::uint16_t place) {
      keys_.push_back(+key);
      places_.push_back(+place);
    };
    window_->onKeyUp = [this](std::uint16_t key, std::uint16_t place) {
      keys_.push_back(-key);
      places_.push_back(-place);
    };
    window_->onActivate = [this] { ++activations_; };
    desktop_->AttachTo(*window_, /*is_form=*/true);
  }

  void TearDown() override {
    window_.reset();
    driver_.reset();
    desktop_.reset();
  }

  // What the system has, run as the loop runs it.
  void Deliver() {
    desktop_->PumpInput();
    loop_.ProcessMessages();
  }

  VirtualClock clock_;
  EventLoop loop_{clock_};
  std::unique_ptr<Desktop> desktop_;
  std::unique_ptr<DesktopDriver> driver_;
  std::unique_ptr<Window> window_;
  std::vector<int> keys_;    // key-downs positive, key-ups negative
  std::vector<int> places_;  // the places of those keys, likewise
  int activations_ = 0;
};

}  // namespace platform
