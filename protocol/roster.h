#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "client_hooks.h"
#include "text/name_fold.h"

namespace protocol {

// A player the server announced: the name exactly as received, and where the server last put
// the player (a new one at 0, 0), which its avatar glides towards.
struct RemotePlayer {
  std::u16string name;
  std::int32_t targetLeft = 0;
  std::int32_t targetTop = 0;
};

// A hostile server could announce players without end; past this many the roster refuses more.
inline constexpr std::size_t kMaxRemotePlayers = 10'000;

// What a roster operation did. A refusal changes nothing but the log line of a refused removal;
// the dispatch goes on with the next line either way.
enum class RosterResult {
  kAdded,
  kRemoved,
  kRetargeted,   // including a position for a name whose avatar differs only in A-Z case
  kExists,       // refused: an avatar for the name (in any case of A-Z) exists already
  kMissing,      // refused: no avatar for the name
  kInvalidName,  // refused: the name makes no component name
  kFull,         // refused: kMaxRemotePlayers are in
};

// The remote players in the order they arrived. Every player has an avatar of its own (a connect
// is refused while one exists, a removal takes the player with the avatar), so a name with A-Z
// folded finds at most one player, which the index finds without walking the roster. Only the
// operations below change it.
class Roster {
 public:
  const std::vector<RemotePlayer>& Players() const { return players_; }
  std::size_t Size() const { return players_.size(); }

 private:
  friend RosterResult AddRemotePlayer(std::u16string_view name, Roster& roster, RosterHooks& client);
  friend RosterResult RemoveRemotePlayer(std::u16string_view name, Roster& roster, RosterHooks& client);
  friend RosterResult RetargetRemotePlayer(std::u16string_view name, std::int64_t x, std::int64_t y, Roster& roster,
                                           RosterHooks& client);
  friend void RemoveEveryRemotePlayer(Roster& roster, RosterHooks& client);

  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  // The player whose avatar `name` finds, or kNone.
  std::size_t Find(std::u16string_view name) const;
  void RemoveAt(std::size_t i);

  std::vector<RemotePlayer> players_;
  std::unordered_map<std::u16string, std::size_t, text::FoldedNameHash, text::FoldedNameEqual> index_;
};

RosterResult AddRemotePlayer(std::u16string_view name, Roster& roster, RosterHooks& client);
RosterResult RemoveRemotePlayer(std::u16string_view name, Roster& roster, RosterHooks& client);
RosterResult RetargetRemotePlayer(std::u16string_view name, std::int64_t x, std::int64_t y, Roster& roster,
                                  RosterHooks& client);

// Every remote player goes, each logged as a removal: a lost connection takes them all, since the
// server that takes us back introduces the players of that moment and never removes the others.
void RemoveEveryRemotePlayer(Roster& roster, RosterHooks& client);

}  // namespace protocol
