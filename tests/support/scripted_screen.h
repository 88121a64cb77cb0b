#pragma once

#include <optional>
#include <string>
#include <utility>

#include "platform/core/event_loop.h"
#include "platform/core/window.h"

// A window system's side of a window that does with full screen what a desktop does: it reports
// the screen's size as a resize, through the loop as the system's input, and the size from
// before when full screen ends.
class ScriptedScreen final : public platform::NativeWindow {
 public:
  static constexpr int kWindowedLeft = 120, kWindowedTop = 80;

  ScriptedScreen(platform::Window& window, int screen_width, int screen_height)
      : window_(window), screen_{screen_width, screen_height} {}

  void SetTitle(const std::u16string& title) override { title_ = title; }
  void Show() override {}
  void Hide() override {}
  int OuterWidth() const override { return window_.ClientWidth(); }
  int OuterHeight() const override { return window_.ClientHeight(); }
  // The frame's corner: the screen's in full screen, elsewhere before.
  std::optional<std::pair<int, int>> FrameCorner() const override {
    return full_screen_ ? std::pair{0, 0} : std::pair{kWindowedLeft, kWindowedTop};
  }
  void SetFullScreen(bool on) override {
    ++switches_;
    full_screen_ = on;
    if (on) windowed_ = {window_.ClientWidth(), window_.ClientHeight()};
    const Size size = on ? screen_ : windowed_;
    platform::Window& window = window_;
    window_.Loop().PostInput([&window, size] { window.SetClientSize(size.width, size.height); });
  }

  const std::u16string& Title() const { return title_; }
  int Switches() const { return switches_; }

 private:
  struct Size {
    int width = 0, height = 0;
  };
  platform::Window& window_;
  Size screen_;
  Size windowed_;
  std::u16string title_;
  int switches_ = 0;
  bool full_screen_ = false;
};
