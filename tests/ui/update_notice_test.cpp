// The hidden update notice: its layout, and buttons half as wide as the whole window.
#include <gtest/gtest.h>

#include <memory>

#include "tests/support/headless_client.h"
#include "ui/load_window.h"
#include "ui/update_notice_window.h"

namespace {

// A window system whose frames make the window `outer_width` wide.
class FrameOfWidth final : public platform::NativeWindow {
 public:
  explicit FrameOfWidth(int outer_width) : outer_width_(outer_width) {}
  void SetTitle(const std::u16string&) override {}
  void Show() override {}
  void Hide() override {}
  int OuterWidth() const override { return outer_width_; }
  int OuterHeight() const override { return 117; }

 private:
  int outer_width_;
};

struct WidthRow {
  int outerWidth, buttonWidth;
};

// Halves go to the even neighbour: 175.5 and 176.5 both give 176.
const WidthRow kWidthRows[] = {{351, 176}, {353, 176}, {352, 176}, {355, 178}, {357, 178}, {337, 168}};

TEST(UpdateForm, EachButtonIsHalfTheOuterWidthRoundedToEven) {
  for (const WidthRow& row : kWidthRows) {
    SCOPED_TRACE(row.outerWidth);
    platform::VirtualClock clock;
    platform::EventLoop loop(clock);
    ui::UpdateNoticeWindow window(loop);
    window.AttachNative(std::make_unique<FrameOfWidth>(row.outerWidth));
    ui::LoadWindow(window, ui::UpdateNoticeLayout());
    EXPECT_EQ(window.exitButton->Width(), row.buttonWidth);
    EXPECT_EQ(window.updateButton->Width(), row.buttonWidth);
  }
}

TEST(UpdateForm, IsCreatedAtStartUpFromItsLayoutAndStaysHidden) {
  HeadlessClient game;
  const ui::UpdateNoticeWindow& window = game.client->updateNotice;
  EXPECT_FALSE(window.Visible());
  EXPECT_EQ(window.Caption(), u"UpdateForm");
  EXPECT_EQ(window.ClientWidth(), 337);
  EXPECT_EQ(window.ClientHeight(), 80);
  EXPECT_EQ(window.Border(), platform::BorderStyle::kDialog);
  EXPECT_EQ(window.message->caption, u"Multiplayer Prototype Has Recieved An Update Press Below To Continue:");
  EXPECT_EQ(window.exitButton->caption, u"Exit");
  EXPECT_EQ(window.updateButton->caption, u"Update");
  // A dialog frame of 14 pixels makes the window 351 wide: both buttons 176, overlapping the
  // 337-pixel client area in the middle.
  EXPECT_EQ(window.exitButton->Width(), 176);
  EXPECT_EQ(window.updateButton->Width(), 176);
  EXPECT_LT(window.exitButton->Left(), window.updateButton->Left() + window.updateButton->Width());
  EXPECT_EQ(window.exitButton->Left() + window.exitButton->Width(), 337);
  EXPECT_EQ(window.updateButton->Left(), 0);
}

}  // namespace
