#include "platform/net/download_body.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace net {

namespace {
// The first block: small pages and small replies cost little.
constexpr size_t kFirstBlock = 64 * 1024;
}  // namespace

Body::~Body() { std::free(block_); }

Body::Body(Body&& other) noexcept
    : vector_(std::move(other.vector_)),
      block_(std::exchange(other.block_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

Body& Body::operator=(Body&& other) noexcept {
  if (this != &other) {
    std::free(block_);
    vector_ = std::move(other.vector_);
    other.vector_ = {};
    block_ = std::exchange(other.block_, nullptr);
    size_ = std::exchange(other.size_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
  }
  return *this;
}

uint8_t* Body::Room(size_t count, size_t limit) noexcept {
  if (!vector_.empty()) return nullptr;  // adopted bytes do not grow
  if (count > limit || size_ > limit - count) return nullptr;
  const size_t needed = size_ + count;
  if (needed > capacity_) {
    // Doubling keeps the number of moves small; the limit keeps the block
    // from passing what may be held, whatever comes.
    const size_t wanted = std::min(limit, std::max({needed, capacity_ * 2, kFirstBlock}));
    void* grown = std::realloc(block_, wanted);
    if (grown == nullptr) return nullptr;
    block_ = static_cast<uint8_t*>(grown);
    capacity_ = wanted;
  }
  return block_ + size_;
}

void Body::Fit() noexcept {
  if (!block_ || size_ == capacity_ || size_ == 0) return;
  if (void* fitted = std::realloc(block_, size_)) {
    block_ = static_cast<uint8_t*>(fitted);
    capacity_ = size_;
  }
}

}  // namespace net
