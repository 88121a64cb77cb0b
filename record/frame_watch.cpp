#include "record/frame_watch.h"

#include <algorithm>
#include <array>
#include <span>

#include "platform/canvas/canvas.h"
#include "platform/core/window.h"
#include "record/recording.h"
#include "text/codepage.h"

namespace record {
namespace {

constexpr std::uint64_t kFnvPrime = 0x100000001b3ULL;

// FNV-1a a 32-bit word at a time: one multiply a pixel, a fifth of what a digest cost byte by
// byte, and still every single changed pixel changes the digest.
std::uint64_t Mix(std::uint64_t hash, std::uint32_t word) { return (hash ^ word) * kFnvPrime; }

// A pixel of the system's text, whatever it shows: the top byte is no colour, so no pixel of
// ours hashes as this.
constexpr std::uint32_t kSystemTextWord = 0xFF000000;

struct Span {
  int left, right;
};

// The columns of row `y` that the areas cover, from left to right, each within [0, width);
// overlapping spans are fine, the walk below takes each column once.
std::size_t SpansOfRow(std::span<const platform::Rect> areas, int y, int width, std::span<Span> spans) {
  std::size_t count = 0;
  for (const platform::Rect& area : areas) {
    if (y < area.top || y >= area.bottom || count == spans.size()) continue;
    const int left = std::max(area.left, 0), right = std::min(area.right, width);
    if (left < right) spans[count++] = {left, right};
  }
  std::sort(spans.begin(), spans.begin() + static_cast<std::ptrdiff_t>(count),
            [](const Span& a, const Span& b) { return a.left < b.left; });
  return count;
}

std::uint64_t MixPixels(std::uint64_t hash, const std::uint32_t* row, int from, int to) {
  // The top byte is no colour.
  for (int x = from; x < to; ++x) hash = Mix(hash, row[x] & 0xFFFFFF);
  return hash;
}

}  // namespace

std::uint64_t CanvasDigest(const platform::Canvas& canvas, SystemTextInDigest text) {
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  const int width = canvas.Width(), height = canvas.Height();
  hash = Mix(hash, static_cast<std::uint32_t>(width));
  hash = Mix(hash, static_cast<std::uint32_t>(height));
  const std::uint32_t* pixels = canvas.Pixels();
  const std::span<const platform::Rect> areas =
      text == SystemTextInDigest::kLeftOut ? canvas.SystemTextAreas() : std::span<const platform::Rect>();
  std::array<Span, platform::MarkedAreas::kMostAreas> spans;
  for (int y = 0; y < height; ++y) {
    const std::uint32_t* row = pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    const std::size_t count = SpansOfRow(areas, y, width, spans);
    int x = 0;
    for (std::size_t i = 0; i < count; ++i) {
      hash = MixPixels(hash, row, x, spans[i].left);
      for (x = std::max(x, spans[i].left); x < spans[i].right; ++x) hash = Mix(hash, kSystemTextWord);
    }
    hash = MixPixels(hash, row, x, width);
  }
  return hash;
}

std::string HexDigest(std::uint64_t digest) {
  constexpr char kHex[] = "0123456789abcdef";
  std::string text(16, '0');
  for (int i = 15; i >= 0; --i, digest >>= 4) text[static_cast<std::size_t>(i)] = kHex[digest & 0xF];
  return text;
}

void FrameWatch::Logged(std::string_view cp1252_line) {
  for (const char c : cp1252_line) {
    log_digest_ ^= static_cast<unsigned char>(c);
    log_digest_ *= kFnvPrime;
  }
  // A line's end, so that two lines never hash as their concatenation.
  log_digest_ ^= 0x100;
  log_digest_ *= kFnvPrime;
}

std::optional<FrameDigest> FrameWatch::Presented() {
  if (window_ == nullptr) return std::nullopt;
  const std::uint64_t generation = window_->GetCanvas().Generation();
  if (generation == last_generation_) return std::nullopt;
  last_generation_ = generation;
  ++frames_;
  if (frames_ % kFramesPerDigest != 0) return std::nullopt;
  return FrameDigest{frames_, HexDigest(CanvasDigest(window_->GetCanvas(), text_)), text::ToUtf8(window_->Caption()),
                     HexDigest(log_digest_)};
}

}  // namespace record
