#include "platform/core/error_box.h"

#include <algorithm>

#include "text/codepage.h"
#include "text/unicode_categories.h"
#include "platform/core/control.h"
#include "platform/core/window.h"

namespace platform {
namespace {

constexpr double kFontPixels = 12;
constexpr int kRowHeight = 16;
constexpr int kMargin = 12;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kClientWidth = 400;
constexpr int kClientHeight = 2 * kMargin + static_cast<int>(ErrorBox::kMaxRows) * kRowHeight + kMargin + kButtonHeight;
// Over the middle of the game window, which opens at the top-left corner.
constexpr int kLeft = 120;
constexpr int kTop = 80;

// The message cut into rows of at most kColumns characters, at its line breaks and, where a row
// is too long, after its last space (inside a word only when it has none); what does not fit in
// kMaxRows rows is left out, and the last row says so.
std::vector<std::string> RowsOf(std::string_view utf8_message) {
  std::vector<std::u16string> rows(1);
  for (char16_t c : text::FromUtf8(utf8_message)) {
    if (c == u'\r') continue;
    if (c == u'\n') {
      rows.emplace_back();
      continue;
    }
    if (rows.back().size() == ErrorBox::kColumns) {
      std::u16string carried;
      const std::size_t space = rows.back().rfind(u' ');
      if (c != u' ' && space != std::u16string::npos && space > 0) {
        carried = rows.back().substr(space + 1);
        rows.back().resize(space);
      }
      rows.push_back(std::move(carried));
      if (c == u' ') continue;  // the break takes the space's place
    }
    rows.back() += text::IsControlCode(c) ? u'?' : c;
  }
  if (rows.size() > ErrorBox::kMaxRows) {
    rows.resize(ErrorBox::kMaxRows);
    std::u16string& last = rows.back();
    last.resize(std::min(last.size(), ErrorBox::kColumns - 3));
    last += u"...";
  }
  std::vector<std::string> utf8_rows;
  for (const std::u16string& row : rows) utf8_rows.push_back(text::ToUtf8(row));
  return utf8_rows;
}

}  // namespace

class ErrorBox::Message final : public Control {
 public:
  Message(Component* owner, Window* parent, const std::vector<std::string>& rows)
      : Control(owner, parent), rows_(rows) {}

  void Paint(Canvas& canvas) const override {
    int y = Top();
    for (const std::string& row : rows_) {
      canvas.DrawText(Left(), y, row, kBlack, kFontPixels);
      y += kRowHeight;
    }
  }

 private:
  const std::vector<std::string>& rows_;
};

ErrorBox::ErrorBox(EventLoop& loop) : window_(std::make_unique<Window>(nullptr, loop)) {
  WindowSettings settings;
  settings.caption = u"Error";
  settings.left = kLeft;
  settings.top = kTop;
  settings.clientWidth = kClientWidth;
  settings.clientHeight = kClientHeight;
  settings.border = BorderStyle::kDialog;
  window_->Apply(settings);
  window_->Create<Message>(window_.get(), rows_)
      .SetBounds(kMargin, kMargin, kClientWidth - 2 * kMargin, static_cast<int>(kMaxRows) * kRowHeight);
  auto& ok = window_->Create<Button>(window_.get());
  ok.caption = u"OK";
  ok.SetBounds(kClientWidth - kMargin - kButtonWidth, kClientHeight - kMargin - kButtonHeight, kButtonWidth,
               kButtonHeight);
  ok.onClick = [this] { Dismiss(); };
  window_->onKeyDown = [this](std::uint16_t key, std::uint16_t) {
    if (key == kVkReturn || key == kVkEscape) Dismiss();
  };
  window_->onCloseRequest = [this] { Dismiss(); };
}

ErrorBox::~ErrorBox() = default;

void ErrorBox::Report(std::string_view utf8_message) {
  rows_ = RowsOf(utf8_message);
  window_->Invalidate({0, 0, window_->ClientWidth(), window_->ClientHeight()});
  window_->Show();
}

void ErrorBox::Dismiss() { window_->Hide(); }

bool ErrorBox::Visible() const { return window_->Visible(); }

}  // namespace platform
