#include "protocol/json_arena.h"

#include <algorithm>

namespace protocol {

JsonArena::~JsonArena() {
  while (blocks_ != nullptr) {
    Block* next = blocks_->next;
    ::operator delete(static_cast<void*>(blocks_));
    blocks_ = next;
  }
}

void* JsonArena::AllocateInNewBlock(std::size_t bytes, std::size_t alignment) {
  // Blocks double so that a long line costs a logarithmic number of allocations; a request
  // bigger than the next block gets a block of its own size.
  const std::size_t header = sizeof(Block) + alignof(std::max_align_t);
  const std::size_t size = std::max(next_block_bytes_, bytes + alignment + header);
  next_block_bytes_ = std::min(next_block_bytes_ * 2, std::size_t{1} << 20);

  auto* block = new (::operator new(size)) Block{blocks_};
  blocks_ = block;
  cursor_ = reinterpret_cast<std::byte*>(block) + header;
  limit_ = reinterpret_cast<std::byte*>(block) + size;
  return Allocate(bytes, alignment);
}

}  // namespace protocol
