#pragma once
// The bytes of a download, held in one block that grows where it lies as
// they arrive. A block of tens of megabytes is a mapping of its own (the C
// library's, past its threshold of 32 MiB at the most), which realloc grows
// by having the kernel move its pages (mremap), so a body of hundreds of
// megabytes is not copied as it grows and never needs twice its size on
// the way; only its first megabytes may be. The bytes of a file read whole
// may be adopted as their vector holds them, so that both are handed out
// alike.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace net {

class Body {
 public:
  Body() = default;
  explicit Body(std::vector<uint8_t> bytes) noexcept : vector_(std::move(bytes)) {}
  ~Body();
  Body(Body&& other) noexcept;
  Body& operator=(Body&& other) noexcept;
  Body(const Body&) = delete;
  Body& operator=(const Body&) = delete;

  const uint8_t* data() const { return block_ ? block_ : vector_.data(); }
  size_t size() const { return block_ ? size_ : vector_.size(); }
  bool empty() const { return size() == 0; }
  const uint8_t* begin() const { return data(); }
  const uint8_t* end() const { return data() + size(); }
  std::span<const uint8_t> Bytes() const { return {data(), size()}; }

  // What the body holds in memory, room not yet written included.
  size_t Capacity() const { return block_ ? capacity_ : vector_.capacity(); }

  // Room for `count` more bytes after the last, the block grown to at most
  // `limit` bytes in all; null, the body unchanged, when more than `limit`
  // would be held or memory is short. Nothing here throws: it runs inside
  // the network's handlers.
  uint8_t* Room(size_t count, size_t limit) noexcept;
  // `count` bytes were written at what Room gave.
  void Wrote(size_t count) noexcept { size_ += count; }
  // Gives back the room not written to.
  void Fit() noexcept;

 private:
  std::vector<uint8_t> vector_;
  uint8_t* block_ = nullptr;  // malloc'd, when the body grew
  size_t size_ = 0, capacity_ = 0;
};

}  // namespace net
