/*
 * Forwards show and hide requests to the window only after Allocate and SetWindow.
 */
#include "debug_console.h"

#include "platform/core/console_window.h"

namespace client {

void DebugConsole::Show() {
  if (allocated_ && window_ != nullptr) window_->Show();
}

void DebugConsole::Hide() {
  if (allocated_ && window_ != nullptr) window_->Hide();
}

}  // namespace client
