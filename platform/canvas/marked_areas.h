#pragma once

#include <array>
#include <cstddef>
#include <span>

#include "platform/canvas/geometry.h"

namespace platform {

// Rectangles that together cover every area marked since the last Clear, never more than
// kMostAreas of them: a mark past that many is merged into the rectangle it grows least, so
// keeping them costs the same however often something is marked.
class MarkedAreas {
 public:
  static constexpr std::size_t kMostAreas = 16;

  // An empty area marks nothing.
  void Mark(const Rect& area);
  void Clear() { count_ = 0; }
  std::span<const Rect> Areas() const { return {areas_.data(), count_}; }

 private:
  std::array<Rect, kMostAreas> areas_{};
  std::size_t count_ = 0;
};

}  // namespace platform
