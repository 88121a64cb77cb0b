#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {
class Canvas;
class Window;
}  // namespace platform

namespace record {

// Whether a canvas's digest sees the text the system drew on it (Canvas::SystemTextAreas).
// Recordings of format version 1 were digested with it.
enum class SystemTextInDigest { kLeftOut, kIncluded };

// 64-bit FNV-1a, over 32-bit words, of the canvas's size and pixels. Our own rasteriser draws
// the same pixels on every system; text, which cairo and GDI draw each their own way and every
// font differently, does not, so each pixel of the canvas's system text areas counts as one
// fixed word that no colour is, unless `text` is kIncluded.
std::uint64_t CanvasDigest(const platform::Canvas& canvas, SystemTextInDigest text = SystemTextInDigest::kLeftOut);
std::string HexDigest(std::uint64_t digest);

// What the game window showed at one digest: its frame number, canvas digest, title (UTF-8)
// and the digest of every console line logged so far.
struct FrameDigest {
  std::int64_t frame = 0;
  std::string digest;
  std::string title;
  std::string log;
};

// Counts the game window's presented frames (presents in which its picture changed) and, at
// every kFramesPerDigest-th, says what it showed. The same on a recording and a replay, so the
// digests of both fall on the same frames.
class FrameWatch {
 public:
  explicit FrameWatch(SystemTextInDigest text = SystemTextInDigest::kLeftOut) : text_(text) {}

  // The game window, once it exists; lines logged before count all the same.
  void Watch(const platform::Window& window) { window_ = &window; }

  void Logged(std::string_view cp1252_line);
  // After each present.
  std::optional<FrameDigest> Presented();
  std::int64_t Frames() const { return frames_; }

 private:
  SystemTextInDigest text_;
  const platform::Window* window_ = nullptr;
  std::uint64_t last_generation_ = 0;
  std::int64_t frames_ = 0;
  std::uint64_t log_digest_ = 0xcbf29ce484222325ULL;
};

}  // namespace record
