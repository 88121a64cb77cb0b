/*
 * Draws ellipses by copying kept renderings onto the buffer. A request is first reduced to a key,
 * so that looks with the same pixels share one sprite, then looked up, rendered on a miss and
 * blitted within the clip. Each sprite row carries the spans found when it was made, which let a
 * blit skip clear pixels, copy opaque ones and blend only the edges. A use counter stamps each
 * lookup, and the stalest sprites go first when a new one needs room.
 */
#include "platform/canvas/sprites.h"

#include <algorithm>
#include <utility>

namespace platform {
namespace {

using RowSpans = EllipseSpriteCache::RowSpans;
using Sprite = EllipseSpriteCache::Sprite;

std::uint8_t Alpha(std::uint32_t pixel) { return static_cast<std::uint8_t>(pixel >> 24); }

// Trims clear pixels from both ends, then translucent ones. Alphas 0, 90, 255, 255, 40, 0 give
// begin 1, opaque 2 to 4, end 5.
RowSpans FindSpans(const std::uint32_t* row, int width) {
  int begin = 0, end = width;
  while (begin < end && Alpha(row[begin]) == 0) ++begin;
  while (end > begin && Alpha(row[end - 1]) == 0) --end;
  int opaque_begin = begin, opaque_end = end;
  while (opaque_begin < end && Alpha(row[opaque_begin]) != 255) ++opaque_begin;
  while (opaque_end > opaque_begin && Alpha(row[opaque_end - 1]) != 255) --opaque_end;
  // A row whose opaque pixels are not one run is blended whole.
  if (!std::all_of(row + opaque_begin, row + opaque_end, [](std::uint32_t p) { return Alpha(p) == 255; })) {
    // With the opaque run empty at `begin`, the blend run after it spans the whole row.
    opaque_begin = opaque_end = begin;
  }
  return {begin, opaque_begin, opaque_end, end};
}

Sprite MakeSprite(const EllipseLook& key) {
  Sprite sprite{key, RenderEllipse(key), {}, 0};
  sprite.rows.reserve(key.height);
  for (int y = 0; y < key.height; ++y) {
    sprite.rows.push_back(FindSpans(sprite.pixels.data() + static_cast<std::size_t>(y) * key.width, key.width));
  }
  return sprite;
}

// Premultiplied source over an opaque destination: s + d * (255 - a) / 255 per channel, rounded.
// The sum never exceeds 255, so the channels cannot carry into each other.
std::uint32_t Over(std::uint32_t src, std::uint32_t dst) {
  const std::uint32_t keep = 255 - Alpha(src);
  // Red and blue are scaled together in 16-bit lanes: 255 * 255 + 128 is 65153, so neither spills
  // over.
  std::uint32_t red_blue = (dst & 0xFF00FFu) * keep + 0x800080u;
  // Divides by 255 with rounding and no division: 200 * 127 is 25400, plus 128 is 25528, plus its
  // own high byte 99 is 25627, and shifted by 8 gives 100.
  red_blue = ((red_blue + ((red_blue >> 8) & 0xFF00FFu)) >> 8) & 0xFF00FFu;
  std::uint32_t green = ((dst >> 8) & 0xFFu) * keep + 0x80u;
  green = (green + (green >> 8)) >> 8;
  return (src & 0xFFFFFFu) + red_blue + (green << 8);
}

void BlendRun(const std::uint32_t* src, std::uint32_t* dst, int count) {
  for (int i = 0; i < count; ++i) {
    if (Alpha(src[i]) != 0) dst[i] = Over(src[i], dst[i]);
  }
}

// For opaque pixels only: nothing of the destination remains, and the mask clears the alpha byte,
// as the buffer keeps its top byte zero.
void CopyRun(const std::uint32_t* src, std::uint32_t* dst, int count) {
  for (int i = 0; i < count; ++i) dst[i] = src[i] & 0xFFFFFFu;
}

void Blit(const Sprite& sprite, const raster::Target& target, const raster::Bounds& bounds) {
  const raster::Box visible = raster::Intersect(target.clip, bounds);
  if (visible.Empty()) return;
  const int first_column = static_cast<int>(visible.left - bounds.left);
  const int end_column = static_cast<int>(visible.right - bounds.left);
  const int width = sprite.key.width;
  for (int y = visible.top; y < visible.bottom; ++y) {
    const int sprite_row = static_cast<int>(y - bounds.top);
    const RowSpans& spans = sprite.rows[sprite_row];
    const std::uint32_t* src = sprite.pixels.data() + static_cast<std::size_t>(sprite_row) * width;
    // Sprite column c lands on buffer column bounds.left + c, which is inside the buffer for
    // every c in [first_column, end_column).
    std::uint32_t* dst_row = target.Row(y);
    // Cuts a run to the visible columns. The offset is summed before it meets the pointer, since
    // bounds.left may be negative.
    auto run = [&](int from, int to, auto&& draw) {
      from = std::max(from, first_column);
      to = std::min(to, end_column);
      if (from < to) draw(src + from, dst_row + (bounds.left + from), to - from);
    };
    run(spans.begin, spans.opaqueBegin, BlendRun);
    run(spans.opaqueBegin, spans.opaqueEnd, CopyRun);
    run(spans.opaqueEnd, spans.end, BlendRun);
  }
}

}  // namespace

void EllipseSpriteCache::DrawEllipse(const raster::Target& target, const raster::Bounds& bounds, std::int64_t pen_width,
                                     std::uint32_t pen, std::uint32_t brush) {
  EllipseLook key{static_cast<int>(bounds.Width()), static_cast<int>(bounds.Height()), 0, pen, brush};
  // Every pen at least half the smaller side wide draws the same solid ellipse: one sprite.
  const int solid_width = (std::min(key.width, key.height) + 1) / 2;
  // A 5 x 9 ellipse has a solid width of 3, so pens of 3 and 40 both end up as 3, while a pen of 2
  // still leaves an inside.
  key.penWidth = static_cast<int>(std::min<std::int64_t>(pen_width, solid_width));
  if (IsSolid(key)) {
    key.penWidth = solid_width;
    // The brush cannot show in a solid ellipse, so it must not tell two keys apart.
    key.brush = pen;
  }
  Blit(Find(key), target, bounds);
}

// The returned reference holds until the next miss, which may move or drop sprites.
const EllipseSpriteCache::Sprite& EllipseSpriteCache::Find(const EllipseLook& key) {
  ++uses_;
  // The last hit is tried before the search. Evictions can shorten or reorder the list, so both
  // its index and its key are checked.
  if (last_hit_ >= sprites_.size() || !(sprites_[last_hit_].key == key)) {
    auto found = std::find_if(sprites_.begin(), sprites_.end(), [&](const Sprite& s) { return s.key == key; });
    if (found == sprites_.end()) {
      Sprite sprite = MakeSprite(key);
      MakeRoomFor(sprite.Bytes());
      bytes_ += sprite.Bytes();
      sprites_.push_back(std::move(sprite));
      found = sprites_.end() - 1;
    }
    last_hit_ = static_cast<std::size_t>(found - sprites_.begin());
  }
  Sprite& sprite = sprites_[last_hit_];
  sprite.lastUse = uses_;
  return sprite;
}

void EllipseSpriteCache::MakeRoomFor(std::size_t bytes) {
  while (!sprites_.empty() && (sprites_.size() >= kMaxEntries || bytes_ + bytes > kMaxBytes)) {
    auto oldest = std::min_element(sprites_.begin(), sprites_.end(),
                                   [](const Sprite& a, const Sprite& b) { return a.lastUse < b.lastUse; });
    // Subtracted before the swap, after which `oldest` refers to another sprite. Swapping with the
    // back avoids shifting the rest, at the price of their order.
    bytes_ -= oldest->Bytes();
    std::swap(*oldest, sprites_.back());
    sprites_.pop_back();
  }
}

}  // namespace platform
