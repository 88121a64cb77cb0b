#include "roster.h"

#include "decimal_text.h"
#include "platform/rounding.h"

#include <stdexcept>
#include <string>

namespace protocol {

namespace {

constexpr std::size_t kNoEntry = static_cast<std::size_t>(-1);

[[noreturn]] void AssertionFailure(int line) {
  throw std::logic_error("Assertion failure (Unit3, line " + std::to_string(line) + ")");
}

template <typename T>
void DeleteAt(std::vector<T>& sequence, std::int64_t index, int empty_line, int range_line) {
  if (sequence.empty()) AssertionFailure(empty_line);
  // Taken as unsigned, so a negative index fails the same check.
  if (static_cast<std::uint64_t>(index) >= sequence.size()) AssertionFailure(range_line);
  sequence.erase(sequence.begin() + index);
}

std::u16string ConnectedLine(std::u16string_view name) { return u"PLAYER HAS CONNECTED: Player_" + std::u16string(name); }

std::u16string DisconnectedLine(std::u16string_view name) {
  return u"PLAYER HAS DISCONNECTED: Player_" + std::u16string(name);
}

void RebuildIndex(RosterLists roster) {
  roster.index.clear();
  for (std::size_t i = 0; i < roster.playerNames.size(); ++i) roster.index.try_emplace(roster.playerNames[i], i);
}

// The entry of the avatar that `name` finds, or kNoEntry.
std::size_t FindEntry(std::u16string_view name, RosterLists roster) {
  const auto truly_at = [&](std::size_t i) {
    return i < roster.playerNames.size() && platform::FoldedNameEqual{}(roster.playerNames[i], name);
  };
  // The index is a cache over the two sequences: anything that changed them behind its back
  // (a test, or a writer other than these operations) makes it rebuild.
  if (roster.index.size() != roster.playerNames.size()) RebuildIndex(roster);
  auto found = roster.index.find(name);
  if (found != roster.index.end() && !truly_at(found->second)) {
    RebuildIndex(roster);
    found = roster.index.find(name);
  }
  return found == roster.index.end() ? kNoEntry : found->second;
}

void RemoveEntry(std::size_t i, RosterLists roster) {
  roster.index.erase(roster.playerNames[i]);
  DeleteInteger(roster.playerPositions, static_cast<std::int64_t>(2 * i));
  DeleteInteger(roster.playerPositions, static_cast<std::int64_t>(2 * i));
  DeleteString(roster.playerNames, static_cast<std::int64_t>(i));
  // The entries behind it have moved down by one place.
  for (auto& [name, place] : roster.index) {
    if (place > i) --place;
  }
}

}  // namespace

void DeleteInteger(std::vector<std::int32_t>& sequence, std::int64_t index) { DeleteAt(sequence, index, 79, 80); }

void DeleteString(std::vector<std::u16string>& sequence, std::int64_t index) { DeleteAt(sequence, index, 95, 96); }

RosterResult AddRemotePlayer(std::u16string_view name, RosterLists roster, RosterHooks& client) {
  if (client.AvatarExists(name)) return RosterResult::kExists;
  if (roster.playerNames.size() >= kMaxRemotePlayers) return RosterResult::kFull;
  // Nothing is created for a name the window cannot give a component, so nothing can pile up
  // from a line the server keeps sending.
  if (!client.CreateAvatar(name)) return RosterResult::kInvalidName;
  client.LogLine(ConnectedLine(name));
  // An entry can outlive its avatar only when something other than a removal destroyed the
  // avatar; it goes now, so that one name never has two entries.
  if (const std::size_t orphan = FindEntry(name, roster); orphan != kNoEntry) RemoveEntry(orphan, roster);
  roster.playerNames.emplace_back(name);
  roster.playerPositions.push_back(0);
  roster.playerPositions.push_back(0);
  roster.index.insert_or_assign(std::u16string(name), roster.playerNames.size() - 1);
  client.RefreshStatusTitle();
  return RosterResult::kAdded;
}

RosterResult RemoveRemotePlayer(std::u16string_view name, RosterLists roster, RosterHooks& client) {
  client.LogLine(DisconnectedLine(name));
  if (!client.AvatarExists(name)) return RosterResult::kMissing;
  client.DestroyAvatar(name);
  // The entry goes with its avatar, whatever the case of A-Z in the name that removed it; the
  // ones behind keep their order and their own targets.
  if (const std::size_t entry = FindEntry(name, roster); entry != kNoEntry) RemoveEntry(entry, roster);
  client.RefreshStatusTitle();
  return RosterResult::kRemoved;
}

RosterResult RetargetRemotePlayer(std::u16string_view name, std::int64_t x, std::int64_t y, RosterLists roster,
                                  RosterHooks& client) {
  if (!client.AvatarExists(name)) return RosterResult::kMissing;
  const std::size_t j = FindEntry(name, roster);
  // Positions go to the entry of exactly that name: one for "ZK4" while the roster holds zK4 is
  // accepted and changes nothing.
  if (j == kNoEntry || roster.playerNames[j] != name) return RosterResult::kRetargeted;
  client.LogLine(DecimalText(static_cast<std::int64_t>(j)) + u" " + DecimalText(static_cast<std::int64_t>(j + 1)));
  roster.playerPositions[2 * j] = platform::Low32(x);
  roster.playerPositions[2 * j + 1] = platform::Low32(y);
  return RosterResult::kRetargeted;
}

void RemoveEveryRemotePlayer(RosterLists roster, RosterHooks& client) {
  if (roster.playerNames.empty()) return;
  for (const std::u16string& name : roster.playerNames) {
    client.LogLine(DisconnectedLine(name));
    client.DestroyAvatar(name);
  }
  roster.playerNames.clear();
  roster.playerPositions.clear();
  roster.index.clear();
  client.RefreshStatusTitle();
}

}  // namespace protocol
