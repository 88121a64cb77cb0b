#include "platform/canvas/sprites.h"

#include <algorithm>
#include <utility>

namespace platform {
namespace {

using RowSpans = EllipseSpriteCache::RowSpans;
using Sprite = EllipseSpriteCache::Sprite;

std::uint8_t Alpha(std::uint32_t pixel) { return static_cast<std::uint8_t>(pixel >> 24); }

RowSpans FindSpans(const std::uint32_t* row, int width) {
  int begin = 0, end = width;
  while (begin < end && Alpha(row[begin]) == 0) ++begin;
  while (end > begin && Alpha(row[end - 1]) == 0) --end;
  int opaque_begin = begin, opaque_end = end;
  while (opaque_begin < end && Alpha(row[opaque_begin]) != 255) ++opaque_begin;
  while (opaque_end > opaque_begin && Alpha(row[opaque_end - 1]) != 255) --opaque_end;
  // A row whose opaque pixels are not one run is blended whole.
  if (!std::all_of(row + opaque_begin, row + opaque_end, [](std::uint32_t p) { return Alpha(p) == 255; })) {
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
  std::uint32_t red_blue = (dst & 0xFF00FFu) * keep + 0x800080u;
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

void CopyRun(const std::uint32_t* src, std::uint32_t* dst, int count) {
  for (int i = 0; i < count; ++i) dst[i] = src[i] & 0xFFFFFFu;
}

void Blit(const Sprite& sprite, const raster::Target& target, const raster::Bounds& bounds) {
  const raster::Box visible = raster::Intersect(target.clip, bounds);
  if (visible.Empty()) return;
  const int first_column = static_cast<int>(visible.left - bounds.left);
  const int end_column = static_cast<int>(visible.right - bounds.left);
  for (int y = visible.top; y < visible.bottom; ++y) {
    BlitRow(sprite, static_cast<int>(y - bounds.top), target.Row(y), bounds.left, first_column, end_column);
  }
}

}  // namespace

void BlitRow(const Sprite& sprite, int row, std::uint32_t* dst_row, std::int64_t left, int from, int to) {
  const RowSpans& spans = sprite.rows[row];
  const std::uint32_t* src = sprite.pixels.data() + static_cast<std::size_t>(row) * sprite.key.width;
  // Sprite column c lands on buffer column left + c, which is inside the buffer for every c in
  // [from, to).
  auto run = [&](int begin, int end, auto&& draw) {
    begin = std::max(begin, from);
    end = std::min(end, to);
    if (begin < end) draw(src + begin, dst_row + (left + begin), end - begin);
  };
  run(spans.begin, spans.opaqueBegin, BlendRun);
  run(spans.opaqueBegin, spans.opaqueEnd, CopyRun);
  run(spans.opaqueEnd, spans.end, BlendRun);
}

EllipseLook EllipseSpriteCache::LookOf(const raster::Bounds& bounds, std::int64_t pen_width, std::uint32_t pen,
                                       std::uint32_t brush) {
  EllipseLook key{static_cast<int>(bounds.Width()), static_cast<int>(bounds.Height()), 0, pen, brush};
  // Every pen at least half the smaller side wide draws the same solid ellipse: one sprite.
  const int solid_width = (std::min(key.width, key.height) + 1) / 2;
  key.penWidth = static_cast<int>(std::min<std::int64_t>(pen_width, solid_width));
  if (IsSolid(key)) {
    key.penWidth = solid_width;
    key.brush = pen;
  }
  return key;
}

void EllipseSpriteCache::DrawEllipse(const raster::Target& target, const raster::Bounds& bounds, std::int64_t pen_width,
                                     std::uint32_t pen, std::uint32_t brush) {
  Blit(Find(LookOf(bounds, pen_width, pen, brush)), target, bounds);
}

const EllipseSpriteCache::Sprite& EllipseSpriteCache::Find(const EllipseLook& key) {
  std::size_t index = Lookup(key);
  if (index == kNotKept) {
    bool evicted = false;
    index = Add(key, evicted);
  }
  return sprites_[index];
}

std::size_t EllipseSpriteCache::Lookup(const EllipseLook& key) {
  ++uses_;
  if (last_hit_ >= sprites_.size() || !(sprites_[last_hit_].key == key)) {
    auto found = std::find_if(sprites_.begin(), sprites_.end(), [&](const Sprite& s) { return s.key == key; });
    if (found == sprites_.end()) return kNotKept;
    last_hit_ = static_cast<std::size_t>(found - sprites_.begin());
  }
  sprites_[last_hit_].lastUse = uses_;
  return last_hit_;
}

std::size_t EllipseSpriteCache::Add(const EllipseLook& key, bool& evicted) {
  Sprite sprite = MakeSprite(key);
  evicted = MakeRoomFor(sprite.Bytes());
  bytes_ += sprite.Bytes();
  sprite.lastUse = ++uses_;
  sprites_.push_back(std::move(sprite));
  last_hit_ = sprites_.size() - 1;
  return last_hit_;
}

bool EllipseSpriteCache::MakeRoomFor(std::size_t bytes) {
  bool evicted = false;
  while (!sprites_.empty() && (sprites_.size() >= kMaxEntries || bytes_ + bytes > kMaxBytes)) {
    auto oldest = std::min_element(sprites_.begin(), sprites_.end(),
                                   [](const Sprite& a, const Sprite& b) { return a.lastUse < b.lastUse; });
    bytes_ -= oldest->Bytes();
    std::swap(*oldest, sprites_.back());
    sprites_.pop_back();
    evicted = true;
  }
  return evicted;
}

}  // namespace platform
