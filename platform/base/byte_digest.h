#pragma once
// A digest of bytes for telling whether they changed without keeping a copy:
// their count and 128 bits of them, at the speed of reading them. It is not
// made to stand against bytes built to collide on purpose; the two sides it
// compares are both the user's own document, or one picture file against
// another of the same page.
#include <cstdint>
#include <span>

namespace base {

struct ByteDigest {
  uint64_t size = 0;
  uint64_t high = 0, low = 0;
  bool operator==(const ByteDigest&) const = default;
};

ByteDigest DigestOf(std::span<const uint8_t> bytes);

}  // namespace base
