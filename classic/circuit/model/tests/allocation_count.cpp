#include "classic/circuit/model/tests/allocation_count.h"

#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <new>

namespace {
thread_local bool counting = false;
thread_local int64_t allocations = 0;
thread_local int64_t held = 0, most_held = 0;

void Release(void* block) {
  if (counting && block) held -= int64_t(malloc_usable_size(block));
  std::free(block);
}
}  // namespace

// Replaced for the whole test program, in a file of their own so that no
// caller sees new and delete together as malloc and free.
void* operator new(size_t bytes) {
  void* block = std::malloc(bytes == 0 ? 1 : bytes);
  if (!block) throw std::bad_alloc();
  if (counting) {
    ++allocations;
    held += int64_t(malloc_usable_size(block));
    most_held = std::max(most_held, held);
  }
  return block;
}
void operator delete(void* block) noexcept { Release(block); }
void operator delete(void* block, size_t) noexcept { Release(block); }

namespace volt::testing {

int64_t PeakBytesOf(const std::function<void()>& work) {
  held = most_held = 0;
  counting = true;
  work();
  counting = false;
  return most_held;
}

int64_t AllocationsOf(const std::function<void()>& work) {
  const int64_t before = allocations;
  counting = true;
  work();
  counting = false;
  return allocations - before;
}

}  // namespace volt::testing
