#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

class EventLoop;
class Window;

// Stands in for the process console of Windows: a text window of its own that starts hidden
// and shows every logged line at once, newest at the bottom. It is no form of the application:
// attach its window with is_form false. Closing it ends the process at once, as closing a
// console does. Without a window system it only keeps the lines.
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

  // For the window system to give it a native window.
  Window& GetWindow() { return *window_; }
  // The lines as shown, UTF-8, oldest first.
  const std::deque<std::string>& Lines() const { return lines_; }

 private:
  class Text;
  void AddRow(std::string_view cp1252_row);

  // Declared first so that the window, whose text control reads them, goes first.
  std::deque<std::string> lines_;
  std::unique_ptr<Window> window_;
};

}  // namespace platform
