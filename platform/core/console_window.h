#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

class EventLoop;
class Window;

// The debug console: starts hidden and shows every logged line at once, newest at the bottom.
// Closing it ends the process at once, as closing a console does (EndProcessAtOnce). On Windows it is the process's
// own console, made when first shown; elsewhere a text window of ours stands in for it
// (platform/sdl/console_window.cpp), which is no form of the application: attach its window with
// is_form false. Without a window system it only keeps the lines.
class ConsoleWindow {
 public:
  // What the console keeps: it runs for hours, and a server can make it log without end.
  static constexpr std::size_t kMaxLines = 2000;
  // Longer lines wrap, as in a console.
  static constexpr std::size_t kColumns = 80;

  // The window is made at once, so that lines logged before any window system is up are shown
  // once one is. Must go before the loop.
  explicit ConsoleWindow(EventLoop& loop);
  ~ConsoleWindow();
  ConsoleWindow(const ConsoleWindow&) = delete;
  ConsoleWindow& operator=(const ConsoleWindow&) = delete;

  // One logged line in Windows-1252. A line break inside it starts another line.
  void AppendLine(std::string_view cp1252_bytes);

  // Shows the console, or raises it above the other windows when it is shown already.
  void Show();
  void Hide();
  bool Visible() const;

  // For the window system to give it a native window. On Windows the console is a window of
  // the system's and this one is never shown.
  Window& GetWindow() { return *window_; }
  // The lines as shown, UTF-8, oldest first.
  const std::deque<std::string>& Lines() const { return lines_; }

 private:
  class Text;
  void AddRow(std::string_view cp1252_row);
  // The newest `count` lines were just added.
  void ShowNewRows(std::size_t count);

  // Declared first so that the window, whose text control reads them, goes first.
  std::deque<std::string> lines_;
  std::unique_ptr<Window> window_;
  // Windows: where the process console takes its text, once it has one.
  void* console_output_ = nullptr;
};

}  // namespace platform
