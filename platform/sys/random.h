#pragma once
// The original run time's pseudo-random generator: a 32-bit linear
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
  // n truncated to an integer: 0 when n <= 0, else Next() mod n (0..n-1).
  int NextInt(int n);
  // [0, 1): Next() / 32768.
  double NextDouble();

 private:
  uint32_t seed_;
};

// The process's generator, the one the programs' "random" draws from.
Random& DefaultRandom();
// Seeds the process's generator from the calendar time.
void SeedRandom();

}  // namespace sys
