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

// 64-bit FNV-1a, over 32-bit words, of the canvas's size and pixels. The game window's canvas
// holds only what our own rasteriser draws, so the digest is the same on every system; text,
// which cairo and GDI draw each their own way, lives in other windows and stays out of it.
std::uint64_t CanvasDigest(const platform::Canvas& canvas);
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
  // The game window, once it exists; lines logged before count all the same.
  void Watch(const platform::Window& window) { window_ = &window; }

  void Logged(std::string_view cp1252_line);
  // After each present.
  std::optional<FrameDigest> Presented();
  std::int64_t Frames() const { return frames_; }

 private:
  const platform::Window* window_ = nullptr;
  std::uint64_t last_generation_ = 0;
  std::int64_t frames_ = 0;
  std::uint64_t log_digest_ = 0xcbf29ce484222325ULL;
};

}  // namespace record
