// The roster on the protocol code alone: what each operation reports, the arithmetic of targets
// and the cap.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "protocol/roster.h"
#include "recording_hooks.h"

namespace {

using Positions = std::vector<std::int32_t>;

struct WrapCase {
  std::int64_t value;
  std::int32_t stored;
};

// Coordinates go in as 64 bits and are kept as the low 32, read as signed, so a value out of range
// wraps; clamping would fail the first row.
TEST(Roster, TargetsKeepTheLow32BitsOfTheCoordinates) {
  constexpr std::int64_t kTwo32 = std::int64_t{1} << 32;
  constexpr std::int64_t kTwo31 = std::int64_t{1} << 31;
  // 2^32 + 100 loses its high bit and leaves 100. 2^31 is 0x80000000, the lowest int32, and -2^31
  // - 1 ends in 0x7FFFFFFF, the highest. The int64 maximum ends in 32 one bits, hence -1, and the
  // minimum in 32 zero bits, hence 0.
  const WrapCase cases[] = {
      {kTwo32 + 100, 100},
      {kTwo31, std::numeric_limits<std::int32_t>::min()},
      {-1, -1},
      {-kTwo31 - 1, std::numeric_limits<std::int32_t>::max()},
      {std::numeric_limits<std::int64_t>::max(), -1},
      {std::numeric_limits<std::int64_t>::min(), 0},
  };
  for (const WrapCase& test : cases) {
    SCOPED_TRACE(test.value);
    DispatchFixture d;
    protocol::AddRemotePlayer(u"zK4", d.roster, d.hooks);
    EXPECT_EQ(protocol::RetargetRemotePlayer(u"zK4", test.value, test.value, d.roster, d.hooks),
              protocol::RosterResult::kRetargeted);
    EXPECT_EQ(Targets(d.roster), (Positions{test.stored, test.stored}));
  }
}

// What each operation reports, one row per outcome, in one roster that the rows share.
TEST(Roster, EachOperationSaysWhatItDid) {
  using protocol::RosterResult;
  DispatchFixture d;
  struct Row {
    const char* what;
    // Runs when the loop below calls it, not when the table is built, so its outcome depends on
    // the rows before it.
    std::function<RosterResult()> operation;
    RosterResult result;
  };
  // The order is the scenario: the first add must precede the duplicates, the position and the
  // removal, and that removal must leave nothing for the last row to find.
  const Row rows[] = {
      {"a new name", [&] { return protocol::AddRemotePlayer(u"aA1", d.roster, d.hooks); }, RosterResult::kAdded},
      {"the same name again", [&] { return protocol::AddRemotePlayer(u"aA1", d.roster, d.hooks); },
       RosterResult::kExists},
      {"the name in other case", [&] { return protocol::AddRemotePlayer(u"AA1", d.roster, d.hooks); },
       RosterResult::kExists},
      {"a position for it", [&] { return protocol::RetargetRemotePlayer(u"aA1", 1, 2, d.roster, d.hooks); },
       RosterResult::kRetargeted},
      {"a position for nobody", [&] { return protocol::RetargetRemotePlayer(u"nO0", 1, 2, d.roster, d.hooks); },
       RosterResult::kMissing},
      {"a removal of nobody", [&] { return protocol::RemoveRemotePlayer(u"nO0", d.roster, d.hooks); },
       RosterResult::kMissing},
      {"its removal in other case", [&] { return protocol::RemoveRemotePlayer(u"AA1", d.roster, d.hooks); },
       RosterResult::kRemoved},
      {"a second removal", [&] { return protocol::RemoveRemotePlayer(u"aA1", d.roster, d.hooks); },
       RosterResult::kMissing},
  };
  for (const Row& row : rows) EXPECT_EQ(row.operation(), row.result) << row.what;
  // One add and one removal took effect, so neither a duplicate nor a position for a missing name
  // may have left an entry.
  EXPECT_EQ(d.roster.Size(), 0u);
}

TEST(Roster, RefusesNewPlayersPastItsLimit) {
  DispatchFixture d;
  // Leaves one place free: with a limit of 4 this would add p0, p1 and p2.
  for (std::size_t i = 0; i + 1 < protocol::kMaxRemotePlayers; ++i) {
    protocol::AddRemotePlayer(NumberedPlayer(i), d.roster, d.hooks);
  }
  // Drops what the filling logged, so the last check sees just the two adds below, of which the
  // refused one must log nothing.
  d.hooks.logged.clear();
  EXPECT_EQ(protocol::AddRemotePlayer(u"bB2", d.roster, d.hooks), protocol::RosterResult::kAdded);
  EXPECT_EQ(d.roster.Size(), protocol::kMaxRemotePlayers);
  EXPECT_EQ(protocol::AddRemotePlayer(u"cC3", d.roster, d.hooks), protocol::RosterResult::kFull);
  EXPECT_EQ(d.roster.Size(), protocol::kMaxRemotePlayers);
  EXPECT_EQ(d.hooks.avatars.size(), protocol::kMaxRemotePlayers);
  EXPECT_EQ(d.hooks.avatars.back(), u"bB2") << "the refused one got no avatar";
  EXPECT_EQ(d.hooks.logged, std::vector<std::string>{"PLAYER HAS CONNECTED: Player_bB2"});
}

}  // namespace
