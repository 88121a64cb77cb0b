// The desktop on Windows: Win32 windows drawn with GDI.
#include "desktop.h"
#include "win32_window_system.h"

// windows.h names OpenDesktopW this way, for a function of its own.
#undef OpenDesktop

namespace platform {

// A Windows program always runs on a desktop.
bool HasGraphicalSession() { return true; }

std::unique_ptr<Desktop> OpenDesktop(EventLoop& loop) { return std::make_unique<Win32WindowSystem>(loop); }

}  // namespace platform
