#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "protocol/roster.h"

// `prefix` and the digits of `number`: "p0", "p1", ... Appended, not a literal put before a
// temporary string, which GCC 12 at -O3 takes for an overlapping copy (GCC bug 105329, a false
// -Wrestrict).
inline std::u16string NumberedName(std::u16string prefix, long long number) {
  for (char digit : std::to_string(number)) prefix += static_cast<char16_t>(digit);
  return prefix;
}

// The roster as plain lists, for comparing with what a test expects.
inline std::vector<std::u16string> Names(const protocol::Roster& roster) {
  std::vector<std::u16string> names;
  for (const protocol::RemotePlayer& player : roster.Players()) names.push_back(player.name);
  return names;
}

// Each player's target as a pair: left, top, left, top, ...
inline std::vector<std::int32_t> Targets(const protocol::Roster& roster) {
  std::vector<std::int32_t> targets;
  for (const protocol::RemotePlayer& player : roster.Players()) {
    targets.push_back(player.targetLeft);
    targets.push_back(player.targetTop);
  }
  return targets;
}
