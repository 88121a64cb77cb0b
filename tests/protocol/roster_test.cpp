// The roster on the protocol code alone: what each operation reports, the arithmetic of targets,
// the cap and the bounds checks of the deletes.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <stdexcept>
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

TEST(Roster, TargetsKeepTheLow32BitsOfTheCoordinates) {
  constexpr std::int64_t kTwo32 = std::int64_t{1} << 32;
  constexpr std::int64_t kTwo31 = std::int64_t{1} << 31;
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
    d.hooks.avatars = {u"zK4"};
    d.playerNames = {u"zK4"};
    d.playerPositions = {0, 0};
    EXPECT_EQ(protocol::RetargetRemotePlayer(u"zK4", test.value, test.value, d.Roster(), d.hooks),
              protocol::RosterResult::kRetargeted);
    EXPECT_EQ(d.playerPositions, (Positions{test.stored, test.stored}));
  }
}

// What each operation reports, one row per outcome, in one roster that the rows share.
TEST(Roster, EachOperationSaysWhatItDid) {
  using protocol::RosterResult;
  DispatchFixture d;
  struct Row {
    const char* what;
    std::function<RosterResult()> operation;
    RosterResult result;
  };
  const Row rows[] = {
      {"a new name", [&] { return protocol::AddRemotePlayer(u"aA1", d.Roster(), d.hooks); }, RosterResult::kAdded},
      {"the same name again", [&] { return protocol::AddRemotePlayer(u"aA1", d.Roster(), d.hooks); }, RosterResult::kExists},
      {"the name in other case", [&] { return protocol::AddRemotePlayer(u"AA1", d.Roster(), d.hooks); }, RosterResult::kExists},
      {"a position for it", [&] { return protocol::RetargetRemotePlayer(u"aA1", 1, 2, d.Roster(), d.hooks); },
       RosterResult::kRetargeted},
      {"a position for nobody", [&] { return protocol::RetargetRemotePlayer(u"nO0", 1, 2, d.Roster(), d.hooks); },
       RosterResult::kMissing},
      {"a removal of nobody", [&] { return protocol::RemoveRemotePlayer(u"nO0", d.Roster(), d.hooks); },
       RosterResult::kMissing},
      {"its removal in other case", [&] { return protocol::RemoveRemotePlayer(u"AA1", d.Roster(), d.hooks); },
       RosterResult::kRemoved},
      {"a second removal", [&] { return protocol::RemoveRemotePlayer(u"aA1", d.Roster(), d.hooks); },
       RosterResult::kMissing},
  };
  for (const Row& row : rows) EXPECT_EQ(row.operation(), row.result) << row.what;
  EXPECT_TRUE(d.playerNames.empty());
}

TEST(Roster, RefusesNewPlayersPastItsLimit) {
  DispatchFixture d;
  d.playerNames.assign(protocol::kMaxRemotePlayers - 1, u"aA1");
  d.playerPositions.assign(2 * d.playerNames.size(), 0);
  EXPECT_EQ(protocol::AddRemotePlayer(u"bB2", d.Roster(), d.hooks), protocol::RosterResult::kAdded);
  EXPECT_EQ(d.playerNames.size(), protocol::kMaxRemotePlayers);
  EXPECT_EQ(protocol::AddRemotePlayer(u"cC3", d.Roster(), d.hooks), protocol::RosterResult::kFull);
  EXPECT_EQ(d.playerNames.size(), protocol::kMaxRemotePlayers);
  EXPECT_EQ(d.hooks.avatars, std::vector<std::u16string>{u"bB2"});
  EXPECT_EQ(d.hooks.logged, std::vector<std::string>{"PLAYER HAS CONNECTED: Player_bB2"});
}

struct DeleteCase {
  std::size_t length;
  std::int64_t index;
  const char* integer_failure;  // nullptr: no failure
  const char* string_failure;
};

TEST(Roster, DeletesCheckTheirBoundsWithAssertions) {
  const DeleteCase cases[] = {
      {0, 0, "Assertion failure (Unit3, line 79)", "Assertion failure (Unit3, line 95)"},
      {0, -1, "Assertion failure (Unit3, line 79)", "Assertion failure (Unit3, line 95)"},
      {2, 2, "Assertion failure (Unit3, line 80)", "Assertion failure (Unit3, line 96)"},
      {2, -1, "Assertion failure (Unit3, line 80)", "Assertion failure (Unit3, line 96)"},
      {3, 1, nullptr, nullptr},
  };
  auto failure_of = [](auto remove) -> std::string {
    try {
      remove();
    } catch (const std::exception& e) {
      return e.what();
    }
    return "";
  };
  for (const DeleteCase& test : cases) {
    SCOPED_TRACE(testing::Message() << test.length << " elements, index " << test.index);
    std::vector<std::int32_t> integers{10, 20, 30};
    std::vector<std::u16string> strings{u"a", u"b", u"c"};
    integers.resize(test.length);
    strings.resize(test.length);
    EXPECT_EQ(failure_of([&] { protocol::DeleteInteger(integers, test.index); }),
              test.integer_failure ? test.integer_failure : "");
    EXPECT_EQ(failure_of([&] { protocol::DeleteString(strings, test.index); }),
              test.string_failure ? test.string_failure : "");
    if (test.integer_failure == nullptr) {
      EXPECT_EQ(integers, (std::vector<std::int32_t>{10, 30}));
      EXPECT_EQ(strings, (std::vector<std::u16string>{u"a", u"c"}));
    } else {
      EXPECT_EQ(integers.size(), test.length) << "a failed delete changes nothing";
    }
  }
}

}  // namespace
