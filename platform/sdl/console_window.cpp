// The console as a window of our own, drawn like the others.
#include "platform/core/console_window.h"

#include <algorithm>

#include "platform/core/control.h"
#include "platform/core/process_end.h"
#include "platform/core/window.h"

namespace platform {
namespace {

constexpr Color kConsoleBackground = kBlack;
constexpr Color kConsoleText = 0xCCCCCC;
constexpr double kFontPixels = 14;
constexpr int kLineHeight = 17;
constexpr int kMargin = 4;
// 80 columns of a 14-pixel monospace font, 24 lines.
constexpr int kClientWidth = 680;
constexpr int kClientHeight = 24 * kLineHeight + 2 * kMargin;
// Below the game window, which opens at the top-left corner.
constexpr int kLeft = 0;
constexpr int kTop = 360;

}  // namespace

// Draws the newest lines that fit, bottom line newest once the window is full.
class ConsoleWindow::Text final : public Control {
 public:
  Text(Component* owner, Window* parent, const std::deque<std::string>& lines)
      : Control(owner, parent), lines_(lines) {}

  void Paint(Canvas& canvas) const override {
    const std::size_t fit = static_cast<std::size_t>(std::max(0, (Height() - 2 * kMargin) / kLineHeight));
    const std::size_t first = lines_.size() > fit ? lines_.size() - fit : 0;
    int y = Top() + kMargin;
    for (std::size_t i = first; i < lines_.size(); ++i, y += kLineHeight) {
      canvas.DrawText(Left() + kMargin, y, lines_[i], kConsoleText, kFontPixels);
    }
  }

 private:
  const std::deque<std::string>& lines_;
};

ConsoleWindow::ConsoleWindow(EventLoop& loop) : window_(std::make_unique<Window>(nullptr, loop)) {
  WindowSettings settings;
  settings.caption = u"Debug console";
  settings.left = kLeft;
  settings.top = kTop;
  settings.clientWidth = kClientWidth;
  settings.clientHeight = kClientHeight;
  settings.color = kConsoleBackground;
  settings.border = BorderStyle::kDialog;
  window_->Apply(settings);
  window_->Create<Text>(window_.get(), lines_).SetBounds(0, 0, kClientWidth, kClientHeight);
  // No shutdown steps: the process simply ends, with whatever was logged written out.
  window_->onCloseRequest = [] { EndProcessAtOnce(0); };
}

ConsoleWindow::~ConsoleWindow() = default;

void ConsoleWindow::ShowNewRows(std::size_t) {
  window_->Invalidate({0, 0, window_->ClientWidth(), window_->ClientHeight()});
}

// Also when the console is already open behind other windows: T brings it where it can be seen.
void ConsoleWindow::Show() { window_->Raise(); }

void ConsoleWindow::Hide() { window_->Hide(); }

bool ConsoleWindow::Visible() const { return window_->Visible(); }

}  // namespace platform
