#pragma once

#include "platform/core/control.h"
#include "platform/core/window.h"
#include "window_layout.h"

namespace ui {

// "An update has arrived": created at start-up, never shown, buttons without actions.
class UpdateNoticeWindow : public platform::Window {
 public:
  explicit UpdateNoticeWindow(platform::EventLoop& loop) : platform::Window(nullptr, loop) {}

  platform::Label* message = nullptr;
  platform::Button* exitButton = nullptr;
  platform::Button* updateButton = nullptr;

  // Both buttons take half the window's outer width, frame included, a half rounded to even; so
  // together they are wider than the client area and overlap in the middle.
  void OnUpdateNoticeCreate();
};

WindowLayout<UpdateNoticeWindow> UpdateNoticeLayout();

}  // namespace ui
