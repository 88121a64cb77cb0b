#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class EventLoop;
class Window;

// Shows the player an error that escaped a handler, as a small window of its own with the
// message and an OK button. It is not modal: a modal box would run no timers while it waits, so
// the game would stop behind it, whereas the event loop goes on while this one is up. A later
// error replaces the message without raising the box again, so a handler that fails in every
// frame does not keep taking the keyboard away. OK, Enter, Escape or the close button hide it.
// It is no form of the application: attach its window with is_form false.
class ErrorBox {
 public:
  // Longer lines wrap; a message longer than kMaxRows rows ends in "...".
  static constexpr std::size_t kColumns = 52;
  static constexpr std::size_t kMaxRows = 5;

  explicit ErrorBox(EventLoop& loop);
  ~ErrorBox();
  ErrorBox(const ErrorBox&) = delete;
  ErrorBox& operator=(const ErrorBox&) = delete;

  // Shows `utf8_message`; the box comes up if it was hidden.
  void Report(std::string_view utf8_message);
  void Dismiss();
  bool Visible() const;

  // The message as shown, one entry per row, UTF-8.
  const std::vector<std::string>& Rows() const { return rows_; }
  Window& GetWindow() { return *window_; }

 private:
  class Message;

  // Declared first so that the window, whose message control reads them, goes first.
  std::vector<std::string> rows_;
  std::unique_ptr<Window> window_;
};

}  // namespace platform
