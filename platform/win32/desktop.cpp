// The desktop on Windows: Win32 windows drawn with GDI.
#include "platform/core/desktop.h"
#include "platform/win32/window_system.h"

// windows.h names OpenDesktopW this way, for a function of its own.
#undef OpenDesktop

namespace platform {

// A Windows program always runs on a desktop.
bool HasGraphicalSession() { return true; }

std::unique_ptr<Desktop> OpenDesktop(EventLoop& loop) { return std::make_unique<Win32WindowSystem>(loop); }

}  // namespace platform
