/*
 * Keeps a short list of rectangles that covers everything marked. An area already inside one kept
 * rectangle changes nothing; otherwise the rectangles it contains are dropped, and it takes a free
 * slot or, when none is left, widens the rectangle whose area grows least.
 */
#include "platform/canvas/marked_areas.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace platform {
namespace {

bool Contains(const Rect& outer, const Rect& inner) {
  return outer.left <= inner.left && outer.top <= inner.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

Rect Union(const Rect& a, const Rect& b) {
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

// The sides are widened to 64 bits before subtracting, because an int difference or product could
// overflow.
std::int64_t AreaOf(const Rect& r) {
  return (static_cast<std::int64_t>(r.right) - r.left) * (static_cast<std::int64_t>(r.bottom) - r.top);
}

}  // namespace

void MarkedAreas::Mark(const Rect& area) {
  if (area.Empty()) return;
  const auto marked = areas_.begin(), end = areas_.begin() + static_cast<std::ptrdiff_t>(count_);
  // The same lines of text are marked again every frame: a known area costs no room.
  if (std::any_of(marked, end, [&area](const Rect& kept) { return Contains(kept, area); })) return;
  count_ = static_cast<std::size_t>(
      std::remove_if(marked, end, [&area](const Rect& kept) { return Contains(area, kept); }) - marked);
  if (count_ < kMostAreas) {
    areas_[count_++] = area;
    return;
  }
  // Reached only with all kMostAreas slots in use, so the loop may walk the whole array. On equal
  // growth the earliest rectangle wins.
  Rect* merged = nullptr;
  std::int64_t least_growth = std::numeric_limits<std::int64_t>::max();
  for (Rect& kept : areas_) {
    const std::int64_t growth = AreaOf(Union(kept, area)) - AreaOf(kept);
    if (growth < least_growth) {
      least_growth = growth;
      merged = &kept;
    }
  }
  *merged = Union(*merged, area);
}

}  // namespace platform
