#pragma once

#include <cstddef>
#include <limits>
#include <new>
#include <type_traits>
#include <utility>

namespace platform {

// Buffers as large as a window, in pages of their own that read as zero and become resident only
// when first written: a canvas costs no memory until something is drawn on it, and the console's
// and the error box's are never drawn while they stay hidden. calloc alone does not promise that:
// once a large block has been freed, the C library on Linux serves blocks of that size from its
// heap and clears them by writing every page.
void* AllocateZeroPages(std::size_t bytes);  // nullptr when the system refuses
void FreeZeroPages(void* pages, std::size_t bytes);

template <typename T>
struct ZeroPageAllocator {
  static_assert(std::is_trivially_default_constructible_v<T>, "zero bytes must be the element's value");
  using value_type = T;

  ZeroPageAllocator() = default;
  template <typename U>
  ZeroPageAllocator(const ZeroPageAllocator<U>&) noexcept {}

  T* allocate(std::size_t count) {
    if (count > std::numeric_limits<std::size_t>::max() / sizeof(T)) throw std::bad_array_new_length();
    void* pages = AllocateZeroPages(count * sizeof(T));
    if (pages == nullptr) throw std::bad_alloc();
    return static_cast<T*>(pages);
  }
  void deallocate(T* pages, std::size_t count) noexcept { FreeZeroPages(pages, count * sizeof(T)); }

  // An element made without a value is left as the pages hold it, zero, and its page untouched.
  template <typename U>
  void construct(U* at) noexcept {
    ::new (static_cast<void*>(at)) U;
  }
  template <typename U, typename... Args>
  void construct(U* at, Args&&... args) {
    ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
  }

  friend bool operator==(const ZeroPageAllocator&, const ZeroPageAllocator&) { return true; }
};

}  // namespace platform
