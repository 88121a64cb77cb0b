/*
 * Asks for bot names and positions by index and time, with no server or clock running: names must
 * be distinct and shaped like a client's, and positions must stay in bounds, change in small steps
 * and differ between neighbouring bots.
 */
#include "server/bots.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

namespace server {
namespace {

using std::chrono::milliseconds;

// A lower-case letter, an upper-case letter and a digit, as in "qH7"; the size is checked first so
// that a shorter name is not indexed past its end.
bool LooksLikeAClientName(const std::u16string& name) {
  return name.size() == 3 && name[0] >= u'a' && name[0] <= u'z' && name[1] >= u'A' && name[1] <= u'Z' &&
         name[2] >= u'0' && name[2] <= u'9';
}

TEST(BotsTest, EveryBotHasItsOwnClientStyleName) {
  std::set<std::u16string> names;
  for (int index = 0; index < kMaxBots; ++index) {
    std::u16string name = BotName(index);
    EXPECT_TRUE(LooksLikeAClientName(name)) << index;
    names.insert(name);
  }
  // The set drops duplicates, so the sizes agree only if no two indexes share a name.
  EXPECT_EQ(names.size(), static_cast<std::size_t>(kMaxBots));
}

// Five minutes of reports, every 200 ms, for a handful of bots.
TEST(BotsTest, BotsGlideInsideTheWindow) {
  for (int index = 0; index < 8; ++index) {
    Position previous = BotPositionAt(index, milliseconds(0));
    for (int step = 1; step <= 1500; ++step) {
      Position now = BotPositionAt(index, milliseconds(step * 200));
      ASSERT_GE(now.x, 0);
      ASSERT_LE(now.x, kBotMaxX);
      ASSERT_GE(now.y, 0);
      ASSERT_LE(now.y, kBotMaxY);
      // A glide, never a jump, between two reports.
      ASSERT_LE(std::abs(now.x - previous.x), 40) << "bot " << index << " step " << step;
      ASSERT_LE(std::abs(now.y - previous.y), 40) << "bot " << index << " step " << step;
      previous = now;
    }
  }
}

TEST(BotsTest, BotsDoNotMoveInStep) {
  for (int step : {0, 7, 31}) {
    milliseconds at(step * 200);
    EXPECT_NE(BotPositionAt(0, at), BotPositionAt(1, at)) << step;
    EXPECT_NE(BotPositionAt(1, at), BotPositionAt(2, at)) << step;
  }
}

}  // namespace
}  // namespace server
