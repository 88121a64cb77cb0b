#pragma once

// Bump storage for one parse: the copy of the line, every container's elements and members.
// Nothing in it is freed one by one; the whole arena goes with the document that owns it. The
// first 512 bytes live inside the arena itself, so a typical protocol line (about 60 characters,
// four members) costs no allocation beyond the document's own.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>

namespace protocol {

class JsonArena {
 public:
  JsonArena() noexcept {}  // leaves the inline buffer uninitialised on purpose
  ~JsonArena();
  JsonArena(const JsonArena&) = delete;
  JsonArena& operator=(const JsonArena&) = delete;

  // Uninitialised room for count objects of a trivially destructible type T.
  template <typename T>
  T* AllocateArray(std::size_t count) {
    static_assert(std::is_trivially_destructible_v<T>);
    if (count > kMaxBytes / sizeof(T)) throw std::bad_alloc();
    return static_cast<T*>(Allocate(count * sizeof(T), alignof(T)));
  }

  // A copy of count objects, which stays where it is for the arena's lifetime.
  template <typename T>
  T* Copy(const T* first, std::size_t count) {
    if (count == 0) return nullptr;
    T* copy = AllocateArray<T>(count);
    std::uninitialized_copy_n(first, count, copy);
    return copy;
  }

 private:
  static constexpr std::size_t kInlineBytes = 512;
  static constexpr std::size_t kFirstBlockBytes = 4096;
  static constexpr std::size_t kMaxBytes = std::size_t{1} << 40;

  struct Block {
    Block* next;
  };

  void* Allocate(std::size_t bytes, std::size_t alignment);
  void* AllocateInNewBlock(std::size_t bytes, std::size_t alignment);

  alignas(std::max_align_t) std::byte inline_[kInlineBytes];
  std::byte* cursor_ = inline_;
  std::byte* limit_ = inline_ + kInlineBytes;
  Block* blocks_ = nullptr;
  std::size_t next_block_bytes_ = kFirstBlockBytes;
};

inline void* JsonArena::Allocate(std::size_t bytes, std::size_t alignment) {
  const auto address = reinterpret_cast<std::uintptr_t>(cursor_);
  const std::size_t padding = (alignment - address % alignment) % alignment;
  if (static_cast<std::size_t>(limit_ - cursor_) >= padding + bytes) {
    std::byte* start = cursor_ + padding;
    cursor_ = start + bytes;
    return start;
  }
  return AllocateInNewBlock(bytes, alignment);
}

}  // namespace protocol
