#include "record/frame_watch.h"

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

}  // namespace

std::uint64_t CanvasDigest(const platform::Canvas& canvas) {
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  hash = Mix(hash, static_cast<std::uint32_t>(canvas.Width()));
  hash = Mix(hash, static_cast<std::uint32_t>(canvas.Height()));
  const std::uint32_t* pixels = canvas.Pixels();
  const std::size_t count = static_cast<std::size_t>(canvas.Width()) * static_cast<std::size_t>(canvas.Height());
  // The top byte is no colour.
  for (std::size_t i = 0; i < count; ++i) hash = Mix(hash, pixels[i] & 0xFFFFFF);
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
  return FrameDigest{frames_, HexDigest(CanvasDigest(window_->GetCanvas())), text::ToUtf8(window_->Caption()),
                     HexDigest(log_digest_)};
}

}  // namespace record
