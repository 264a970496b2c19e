#pragma once
// The C library's rand() as Windows C run times have it: a 32-bit linear
// congruential sequence seed = seed * 214013 + 2531011 whose bits 16..30 are
// the result (0..32767). Reproducible from a seed, which is what tests rely on.
#include <cstdint>

namespace sys {

class Random {
 public:
  static constexpr int kMax = 32767;

  explicit Random(uint32_t seed = 1) : seed_(seed) {}
  void Seed(uint32_t seed) { seed_ = seed; }
  // Seeds with the calendar time in seconds (sys::CalendarSeconds()).
  void SeedFromTime();
  uint32_t State() const { return seed_; }

  // 0..32767. Inline: a damping medium draws four numbers for each of up
  // to a scene's pixels at every redraw.
  int Next() {
    seed_ = seed_ * 214013u + 2531011u;
    return static_cast<int>((seed_ >> 16) & 0x7FFF);
  }
  // 0 when n is 0 (drawing nothing), else Next() mod n with the C remainder,
  // so a negative n gives 0..|n|-1, as the expressions' random(n) promises.
  int NextInt(int n) { return n == 0 ? 0 : Next() % n; }
  // [0, 1): Next() / 32768.
  double NextDouble();
  // Where `count` calls of Next() would leave the sequence, in a few steps
  // however large the count: what is drawn and never used (dots that fall
  // outside the picture) still moves the sequence on.
  void Skip(uint64_t count);

 private:
  uint32_t seed_;
};

// The process's generator, the one the programs' "random" draws from. It
// starts from seed 1, as the C run time did, until SeedRandom is called.
Random& DefaultRandom();
// Seeds the process's generator from the calendar time.
void SeedRandom();

}  // namespace sys
