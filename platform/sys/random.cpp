#include "platform/sys/random.h"

#include "platform/sys/clock.h"

namespace sys {

void Random::SeedFromTime() { seed_ = static_cast<uint32_t>(CalendarSeconds()); }

double Random::NextDouble() { return Next() / 32768.0; }

void Random::Skip(uint64_t count) {
  // The step s -> a s + c applied 2^k times is s -> A s + C with A = a^(2^k)
  // and C = c (1 + a + ... + a^(2^k - 1)), both squared up from one step.
  uint32_t a = 214013u, c = 2531011u;
  for (; count != 0; count >>= 1) {
    if (count & 1) seed_ = seed_ * a + c;
    c = c * (a + 1);
    a = a * a;
  }
}

Random& DefaultRandom() {
  static Random random;
  return random;
}

void SeedRandom() { DefaultRandom().SeedFromTime(); }

}  // namespace sys
