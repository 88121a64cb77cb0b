#include "console_window.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "text/codepage.h"
#include "control.h"
#include "window.h"

namespace platform {
namespace {

constexpr Color kConsoleBackground = kBlack;
constexpr Color kConsoleText = 0xCCCCCC;
constexpr double kFontPixels = 14;
constexpr int kLineHeight = 17;
constexpr int kMargin = 4;
constexpr std::size_t kTabWidth = 8;
// 80 columns of a 14-pixel monospace font, 24 lines.
constexpr int kClientWidth = 680;
constexpr int kClientHeight = 24 * kLineHeight + 2 * kMargin;
// Below the game window, which opens at the top-left corner.
constexpr int kLeft = 0;
constexpr int kTop = 360;

// Control characters would print as nothing or as boxes; a console prints something visible.
bool IsControl(char16_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

std::string ToDisplayText(std::string_view cp1252_row) {
  std::u16string text = text::FromCodePage(cp1252_row);
  std::replace_if(text.begin(), text.end(), IsControl, u'?');
  return text::ToUtf8(text);
}

}  // namespace

// Draws the newest lines that fit, bottom line newest once the window is full.
class ConsoleWindow::Text final : public Control {
 public:
  Text(Component* owner, Window* parent, const std::deque<std::string>& lines) : Control(owner, parent), lines_(lines) {}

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
  window_->onCloseRequest = [] {
    // No shutdown steps: the process simply ends, with whatever was logged written out.
    std::fflush(nullptr);
    std::_Exit(0);
  };
}

ConsoleWindow::~ConsoleWindow() = default;

void ConsoleWindow::AppendLine(std::string_view cp1252_bytes) {
  std::string row;
  auto put = [&](char c) {
    if (row.size() == kColumns) {
      AddRow(row);
      row.clear();
    }
    row += c;
  };
  for (const char c : cp1252_bytes) {
    if (c == '\n') {
      AddRow(row);
      row.clear();
    } else if (c == '\r') {
      // Lines end at line feeds; a carriage return before one adds nothing.
    } else if (c == '\t') {
      do put(' '); while (row.size() % kTabWidth != 0);
    } else {
      put(c);
    }
  }
  AddRow(row);
  window_->Invalidate({0, 0, window_->ClientWidth(), window_->ClientHeight()});
}

void ConsoleWindow::AddRow(std::string_view cp1252_row) {
  lines_.push_back(ToDisplayText(cp1252_row));
  if (lines_.size() > kMaxLines) lines_.pop_front();
}

// Also when the console is already open behind other windows: T brings it where it can be seen.
void ConsoleWindow::Show() { window_->Raise(); }

void ConsoleWindow::Hide() { window_->Hide(); }

bool ConsoleWindow::Visible() const { return window_->Visible(); }

}  // namespace platform
