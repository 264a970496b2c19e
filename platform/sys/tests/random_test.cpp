#include "platform/sys/random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/sys/clock.h"

namespace {

// The recurrence worked out with 64-bit arithmetic reduced modulo 2^32,
// independently of the generator's own 32-bit wrap-around.
std::vector<int> Expected(uint64_t seed, int count) {
  std::vector<int> out;
  for (int i = 0; i < count; ++i) {
    seed = (seed * 214013 + 2531011) % 4294967296ull;
    out.push_back(static_cast<int>((seed / 65536) % 32768));
  }
  return out;
}

std::vector<int> Draw(sys::Random& r, int count) {
  std::vector<int> out;
  for (int i = 0; i < count; ++i) out.push_back(r.Next());
  return out;
}

TEST(Random, FollowsTheRecurrence) {
  for (uint32_t seed : {0u, 1u, 4294967295u, 1765584000u}) {
    sys::Random r;
    r.Seed(seed);
    EXPECT_EQ(Draw(r, 1000), Expected(seed, 1000)) << seed;
  }
  // The run time's well-known first values without seeding (seed 1).
  sys::Random unseeded;
  EXPECT_EQ(Draw(unseeded, 5), (std::vector<int>{41, 18467, 6334, 26500, 19169}));
}

TEST(Random, BoundedDrawsUseTheRemainder) {
  sys::Random a(7), b(7);
  for (int n : {1, 2, 5, 100, 32768, 40000, -5}) {
    const int r = b.Next();
    const int v = a.NextInt(n);
    EXPECT_EQ(v, r % n) << n;
    EXPECT_GE(v, 0) << n;  // a negative bound still gives 0..|n|-1
  }
  const uint32_t before = a.State();
  EXPECT_EQ(a.NextInt(0), 0);
  EXPECT_EQ(a.State(), before);  // zero draws nothing
  sys::Random c(3), d(3);
  EXPECT_EQ(c.NextDouble(), d.Next() / 32768.0);
}

// Skipping lands where drawing one by one does, for counts of every bit
// pattern up to ones far past a picture's dots.
TEST(Random, SkipLandsWhereDrawingDoes) {
  for (uint32_t seed : {0u, 1u, 4294967295u, 1765584000u}) {
    for (uint64_t count : {0ull, 1ull, 2ull, 3ull, 7ull, 8ull, 1000ull, 4194303ull, 4194304ull}) {
      sys::Random skipped(seed), drawn(seed);
      skipped.Skip(count);
      for (uint64_t k = 0; k < count; ++k) drawn.Next();
      EXPECT_EQ(skipped.State(), drawn.State()) << seed << " " << count;
    }
  }
  // The period is 2^32: skipping it whole comes back to the start.
  sys::Random r(12345);
  r.Skip(uint64_t{1} << 32);
  EXPECT_EQ(r.State(), 12345u);
}

TEST(Random, SeedFromTimeUsesTheCalendarSeconds) {
  sys::SetCalendarForTests([] { return int64_t{1765584000}; });
  sys::SeedRandom();
  EXPECT_EQ(sys::DefaultRandom().State(), 1765584000u);
  EXPECT_EQ(Draw(sys::DefaultRandom(), 3), Expected(1765584000u, 3));
  sys::SetCalendarForTests(nullptr);
  EXPECT_GT(sys::CalendarSeconds(), int64_t{1700000000});
}

}  // namespace
