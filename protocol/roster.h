#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "client_hooks.h"
#include "platform/name_fold.h"

namespace protocol {

// Where each player's entry is, by name with A-Z case folded, as its avatar is found. Every
// entry has an avatar of its own (a connect is refused while one exists, a removal takes the
// entry with the avatar), so a folded name finds at most one entry, and a position finds its
// entry without walking the roster.
using RosterIndex = std::unordered_map<std::u16string, std::size_t, platform::FoldedNameHash, platform::FoldedNameEqual>;

// The client's roster: entry i owns playerNames[i] and the target pair playerPositions[2i],
// playerPositions[2i + 1]. The index is kept by the operations below and rebuilt from the two
// sequences whenever it no longer matches them.
struct RosterLists {
  std::vector<std::u16string>& playerNames;
  std::vector<std::int32_t>& playerPositions;
  RosterIndex& index;
};

// A hostile server could announce players without end; past this many the roster refuses more.
inline constexpr std::size_t kMaxRemotePlayers = 10'000;

// What a roster operation did. A refusal changes nothing but the log line of a refused removal;
// the dispatch goes on with the next line either way.
enum class RosterResult {
  kAdded,
  kRemoved,
  kRetargeted,    // including a position for a name whose avatar differs only in A-Z case
  kExists,        // refused: an avatar for the name (in any case of A-Z) exists already
  kMissing,       // refused: no avatar for the name
  kInvalidName,   // refused: the name makes no component name
  kFull,          // refused: kMaxRemotePlayers are in
};

RosterResult AddRemotePlayer(std::u16string_view name, RosterLists roster, RosterHooks& client);
RosterResult RemoveRemotePlayer(std::u16string_view name, RosterLists roster, RosterHooks& client);
RosterResult RetargetRemotePlayer(std::u16string_view name, std::int64_t x, std::int64_t y, RosterLists roster,
                                  RosterHooks& client);

// Every remote player goes, each logged as a removal: a lost connection takes them all, since the
// server that takes us back introduces the players of that moment and never removes the others.
void RemoveEveryRemotePlayer(RosterLists roster, RosterHooks& client);

// Remove one element; an empty sequence or an index out of range is a broken invariant.
void DeleteInteger(std::vector<std::int32_t>& sequence, std::int64_t index);
void DeleteString(std::vector<std::u16string>& sequence, std::int64_t index);

}  // namespace protocol
