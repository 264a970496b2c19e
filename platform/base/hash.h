#pragma once
// Hashes for the tables of platform/base: cheap, and spread over the bits
// the tables look at.
#include <cstddef>
#include <cstdint>

namespace base {

// Multiplying by 2^64 divided by the golden ratio carries every bit of the
// key into the high bits of the product (the low ones, always zero in an
// aligned address, into the highest), which is where OpenTable looks.
inline constexpr uint64_t FibonacciMix(uint64_t key) { return key * 0x9E3779B97F4A7C15ull; }

struct FibonacciHash {
  uint64_t operator()(uint64_t key) const { return FibonacciMix(key); }
  template <class T>
  uint64_t operator()(T* address) const {
    return FibonacciMix(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(address)));
  }
};

// Two 32-bit fields in one word, `low` in the low half.
inline constexpr uint64_t PackWords(uint32_t low, uint32_t high) { return uint64_t{low} | uint64_t{high} << 32; }

// 32 well-mixed bits of up to four words (a record's fields packed in
// pairs): each word is multiplied by an odd constant of its own, so equal
// fields in different places hash differently, and the sum of products is
// mixed down so that every bit of the result depends on every input bit.
template <size_t N>
constexpr uint32_t HashWords(const uint64_t (&words)[N]) {
  static_assert(N >= 1 && N <= 4);
  constexpr uint64_t kFactors[4] = {0x9E3779B97F4A7C15ull, 0xC2B2AE3D27D4EB4Full, 0x165667B19E3779F9ull,
                                    0x27D4EB2F165667C5ull};
  uint64_t h = 0;
  for (size_t i = 0; i < N; ++i) h ^= words[i] * kFactors[i];
  h ^= h >> 29;
  h *= 0xBF58476D1CE4E5B9ull;
  return static_cast<uint32_t>(h >> 32);
}

}  // namespace base
