#include "platform/sys/random.h"

#include "platform/sys/clock.h"

namespace sys {

void Random::SeedFromTime() { seed_ = static_cast<uint32_t>(CalendarSeconds()); }

int Random::Next() {
  seed_ = seed_ * 214013u + 2531011u;
  return static_cast<int>((seed_ >> 16) & 0x7FFF);
}

int Random::NextInt(int n) { return n == 0 ? 0 : Next() % n; }

double Random::NextDouble() { return Next() / 32768.0; }

Random& DefaultRandom() {
  static Random random;
  return random;
}

void SeedRandom() { DefaultRandom().SeedFromTime(); }

}  // namespace sys
