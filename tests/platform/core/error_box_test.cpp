/*
 * Checks how an error box splits a message into rows and what hides it again. A message goes in
 * through Report, which makes the box visible; the outcome is read back from Rows and Visible,
 * while keys and the close request go through the box's window. Each box is built on an event loop
 * with a virtual clock, both declared before it so that they outlive it. The loop itself is never
 * run here.
 */
#include "platform/core/error_box.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/event_loop.h"
#include "platform/core/window.h"

namespace platform {
namespace {

struct MessageRow {
  std::string message;
  std::vector<std::string> rows;
};

TEST(ErrorBox, ShowsTheMessageInRowsThatFit) {
  const std::string x52(ErrorBox::kColumns, 'x');
  // When a message is too long, the last row ends in three dots. A full row gives up three
  // characters for them and stays kColumns long; a short one such as "5" just gains them.
  const std::string z52(ErrorBox::kColumns, 'z');
  const MessageRow cases[] = {
      {"I/O error 105", {"I/O error 105"}},
      {"", {""}},
      {"first\r\nsecond", {"first", "second"}},
      {x52 + "yz", {x52, "yz"}},
      // Rows break between words where they can.
      {"error " + x52, {"error", x52}},
      {std::string(ErrorBox::kColumns - 2, 'a') + " bcd efg", {std::string(ErrorBox::kColumns - 2, 'a'), "bcd efg"}},
      {std::string(ErrorBox::kColumns, 'a') + " b", {std::string(ErrorBox::kColumns, 'a'), "b"}},
      {"caf\u00E9\tok", {"caf\u00E9?ok"}},
      // Too long for the box: the last row that fits says there is more.
      {"1\n2\n3\n4\n5\n6", {"1", "2", "3", "4", "5..."}},
      {std::string(ErrorBox::kColumns * ErrorBox::kMaxRows + 1, 'z'), {z52, z52, z52, z52, z52.substr(3) + "..."}},
  };
  VirtualClock clock;
  EventLoop loop(clock);
  for (const MessageRow& row : cases) {
    // A new box for each message, so no rows carry over.
    ErrorBox box(loop);
    box.Report(row.message);
    EXPECT_TRUE(box.Visible());
    EXPECT_EQ(box.Rows(), row.rows) << row.message;
  }
}

TEST(ErrorBox, EnterEscapeAndTheCloseButtonHideIt) {
  VirtualClock clock;
  EventLoop loop(clock);
  ErrorBox box(loop);
  const std::uint16_t k_return = 0x0D, k_escape = 0x1B, k_space = 0x20;
  for (const std::uint16_t key : {k_return, k_escape}) {
    // Report also has to bring back a box that the previous key has hidden.
    box.Report("boom");
    // Space must leave the box open, which shows that not just any key closes it.
    box.GetWindow().KeyDown(k_space, k_space);
    EXPECT_TRUE(box.Visible());
    box.GetWindow().KeyDown(key, key);
    EXPECT_FALSE(box.Visible()) << key;
  }
  box.Report("boom");
  box.GetWindow().onCloseRequest();
  EXPECT_FALSE(box.Visible());
}

}  // namespace
}  // namespace platform
