// The console as the process's own Windows console: made when first shown, so that none comes
// up with the game, and filled then with every line kept so far.
#include "platform/core/console_window.h"

#include <windows.h>

#include "text/codepage.h"
#include "platform/core/process_end.h"
#include "platform/core/window.h"

namespace platform {
namespace {

constexpr wchar_t kConsoleTitle[] = L"Debug console";

// Closing the console ends the process at once, with whatever was logged written out; no
// shutdown steps run, as when the drawn console is closed. Windows runs this on a thread of its
// own and ends the process itself a few seconds later if it is still there.
BOOL WINAPI OnConsoleClosed(DWORD event) {
  if (event != CTRL_CLOSE_EVENT) return FALSE;
  EndProcessAtOnce(0);
}

// A Windows console with virtual terminal processing on acts on escape sequences in what it is
// given. The lines hold none: console_window.cpp prints every control character as '?'.
void Write(void* output, const std::string& utf8_line) {
  std::u16string text = text::FromUtf8(utf8_line);
  text += u"\r\n";
  DWORD written = 0;
  WriteConsoleW(static_cast<HANDLE>(output), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

}  // namespace

// A window only for the window system to attach; the console itself is the system's.
ConsoleWindow::ConsoleWindow(EventLoop& loop) : window_(std::make_unique<Window>(nullptr, loop)) {}

ConsoleWindow::~ConsoleWindow() {
  if (console_output_ != nullptr) CloseHandle(static_cast<HANDLE>(console_output_));
}

void ConsoleWindow::ShowNewRows(std::size_t count) {
  if (console_output_ == nullptr) return;
  for (std::size_t i = lines_.size() - count; i < lines_.size(); ++i) Write(console_output_, lines_[i]);
}

// Also when the console is already open behind other windows: T brings it where it can be seen.
void ConsoleWindow::Show() {
  if (console_output_ == nullptr) {
    // A console of its own: a program with windows has none at first. ERROR_ACCESS_DENIED says
    // the process has one already (started from a console), which serves as well. Without any,
    // nothing is shown or written; the lines stay kept, and a later T tries again.
    if (!AllocConsole() && GetLastError() != ERROR_ACCESS_DENIED) return;
    SetConsoleTitleW(kConsoleTitle);
    SetConsoleCtrlHandler(&OnConsoleClosed, TRUE);
    HANDLE output = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    if (output == INVALID_HANDLE_VALUE) return;
    console_output_ = output;
    for (const std::string& line : lines_) Write(console_output_, line);
  }
  if (HWND console = GetConsoleWindow()) {
    ShowWindow(console, SW_SHOW);
    SetForegroundWindow(console);
  }
}

void ConsoleWindow::Hide() {
  if (HWND console = GetConsoleWindow()) ShowWindow(console, SW_HIDE);
}

bool ConsoleWindow::Visible() const {
  const HWND console = console_output_ != nullptr ? GetConsoleWindow() : nullptr;
  return console != nullptr && IsWindowVisible(console);
}

}  // namespace platform
