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

  // 0..32767.
  int Next();
  // 0 when n is 0 (drawing nothing), else Next() mod n with the C remainder,
  // so a negative n gives 0..|n|-1, as the expressions' random(n) promises.
  int NextInt(int n);
  // [0, 1): Next() / 32768.
  double NextDouble();

 private:
  uint32_t seed_;
};

// The process's generator, the one the programs' "random" draws from. It
// starts from seed 1, as the C run time did, until SeedRandom is called.
Random& DefaultRandom();
// Seeds the process's generator from the calendar time.
void SeedRandom();

}  // namespace sys
