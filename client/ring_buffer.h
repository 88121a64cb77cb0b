#pragma once

#include <array>
#include <cstddef>

namespace client {

// The newest N items pushed; each push beyond N replaces the oldest, so whatever comes in, the
// buffer never grows.
template <typename T, std::size_t N>
class RingBuffer {
 public:
  void Push(const T& item) {
    items_[next_] = item;
    next_ = (next_ + 1) % N;
    if (size_ < N) ++size_;
  }

  std::size_t Size() const { return size_; }
  bool Empty() const { return size_ == 0; }
  // 0 is the oldest item kept, Size() - 1 the newest.
  const T& operator[](std::size_t i) const { return items_[(next_ + N - size_ + i) % N]; }
  const T& Newest() const { return (*this)[size_ - 1]; }

 private:
  std::array<T, N> items_{};
  std::size_t next_ = 0;
  std::size_t size_ = 0;
};

}  // namespace client
