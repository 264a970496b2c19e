#pragma once
// The allocations a piece of work makes on the calling thread (the model's
// test program replaces operator new to count them): work that grows with the
// length of what it passes over shows as a count that grows, without timing
// anything.
#include <cstdint>
#include <functional>

namespace volt::testing {

int64_t AllocationsOf(const std::function<void()>& work);
// The most bytes the work's allocations held at once (as the allocator
// sizes its blocks), less what it freed of blocks made before it.
int64_t PeakBytesOf(const std::function<void()>& work);

}  // namespace volt::testing
