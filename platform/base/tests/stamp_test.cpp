#include "platform/base/stamp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <thread>
#include <vector>

namespace base {
namespace {

// Threads taking stamps at once (a circuit's variables and a gas's notes
// are stamped on their own threads): no stamp is given twice, each thread's
// come in rising order, and one taken afterwards is above them all.
TEST(Stamp, NeverGivenTwiceAndRisingInEachThread) {
  constexpr int kThreads = 8;
  constexpr int kEach = 20000;
  std::vector<std::vector<uint64_t>> taken(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&taken, t] {
      for (int i = 0; i < kEach; ++i) taken[t].push_back(NewStamp());
    });
  }
  for (std::thread& thread : threads) thread.join();
  std::vector<uint64_t> all;
  for (const std::vector<uint64_t>& mine : taken) {
    EXPECT_TRUE(std::is_sorted(mine.begin(), mine.end()) &&
                std::adjacent_find(mine.begin(), mine.end()) == mine.end());
    all.insert(all.end(), mine.begin(), mine.end());
  }
  std::sort(all.begin(), all.end());
  EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
  EXPECT_GE(all.front(), 1u);
  EXPECT_GT(NewStamp(), all.back());
}

}  // namespace
}  // namespace base
