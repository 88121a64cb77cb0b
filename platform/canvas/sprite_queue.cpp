#include "platform/canvas/sprite_queue.h"

#include <algorithm>

namespace platform {

void SpriteQueueResolver::Prepare(int width, int height) {
  width_ = width;
  full_rows_ = 0;
  // Rows keep their room from one frame to the next.
  covered_.resize(static_cast<std::size_t>(height));
  for (std::vector<Span>& row : covered_) row.clear();
  longest_.assign(static_cast<std::size_t>(height), LongestSpan{});
  segments_.clear();
}

bool SpriteQueueResolver::KeepUncovered(std::uint32_t draw, int y, int begin, int end) {
  const std::vector<Span>& row = covered_[static_cast<std::size_t>(y)];
  // The first covered span that ends after `begin`.
  auto it = std::upper_bound(row.begin(), row.end(), begin, [](int x, const Span& s) { return x < s.end; });
  if (it != row.end() && it->begin <= begin && it->end >= end) return false;
  for (; it != row.end() && it->begin < end; ++it) {
    if (it->begin > begin) segments_.push_back({draw, y, begin, it->begin});
    begin = std::max(begin, it->end);
    if (begin >= end) return true;
  }
  if (begin < end) segments_.push_back({draw, y, begin, end});
  return true;
}

void SpriteQueueResolver::Cover(int y, int begin, int end) {
  std::vector<Span>& row = covered_[static_cast<std::size_t>(y)];
  // Spans that overlap or touch [begin, end) merge with it.
  auto first = std::lower_bound(row.begin(), row.end(), begin, [](const Span& s, int x) { return s.end < x; });
  auto last = first;
  while (last != row.end() && last->begin <= end) ++last;
  if (first != last) {
    begin = std::min(begin, first->begin);
    end = std::max(end, (last - 1)->end);
    *first = {begin, end};
    row.erase(first + 1, last);
  } else {
    row.insert(first, {begin, end});
  }
  LongestSpan& longest = longest_[static_cast<std::size_t>(y)];
  if (end - begin > longest.end - longest.begin) longest = {begin, end};
  if (row.size() == 1 && row.front().begin == 0 && row.front().end == width_) ++full_rows_;
}

void SpriteQueueResolver::Resolve(std::span<const SpriteDraw> draws, const EllipseSpriteCache& sprites,
                                  std::uint32_t* pixels, int width, int height) {
  Prepare(width, height);
  for (std::size_t i = draws.size(); i-- > 0 && full_rows_ < height;) {
    const SpriteDraw& draw = draws[i];
    const raster::Box visible = raster::Intersect(draw.clip, draw.bounds);
    if (visible.Empty()) continue;
    // Most blits of a crowd lie wholly under later ones: told by their box, without their rows.
    bool hidden = true;
    for (int y = visible.top; y < visible.bottom; ++y) hidden &= Hidden(y, visible.left, visible.right);
    if (hidden) continue;
    const EllipseSpriteCache::Sprite& sprite = sprites.At(draw.sprite);
    for (int y = visible.top; y < visible.bottom; ++y) {
      const EllipseSpriteCache::RowSpans& spans = sprite.rows[static_cast<std::size_t>(y - draw.bounds.top)];
      const auto on_buffer = [&](int column) {
        return static_cast<int>(std::clamp<std::int64_t>(draw.bounds.left + column, visible.left, visible.right));
      };
      const int begin = on_buffer(spans.begin), end = on_buffer(spans.end);
      if (begin >= end || Hidden(y, begin, end)) continue;
      // A row hidden whole covers nothing new either: its opaque part lies inside it.
      if (!KeepUncovered(static_cast<std::uint32_t>(i), y, begin, end)) continue;
      const int opaque_begin = on_buffer(spans.opaqueBegin), opaque_end = on_buffer(spans.opaqueEnd);
      if (opaque_begin < opaque_end) Cover(y, opaque_begin, opaque_end);
    }
  }
  // Segments were found from the last blit to the first: drawn in reverse, the first goes first.
  for (auto it = segments_.rbegin(); it != segments_.rend(); ++it) {
    const SpriteDraw& draw = draws[it->draw];
    const auto from = static_cast<int>(it->begin - draw.bounds.left);
    const auto to = static_cast<int>(it->end - draw.bounds.left);
    BlitRow(sprites.At(draw.sprite), static_cast<int>(it->y - draw.bounds.top),
            pixels + static_cast<std::size_t>(it->y) * width, draw.bounds.left, from, to);
  }
}

}  // namespace platform
