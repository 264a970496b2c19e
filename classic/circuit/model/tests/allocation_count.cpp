#include "classic/circuit/model/tests/allocation_count.h"

#include <cstdlib>
#include <new>

namespace {
thread_local bool counting = false;
thread_local int64_t allocations = 0;
}  // namespace

// Replaced for the whole test program, in a file of their own so that no
// caller sees new and delete together as malloc and free.
void* operator new(size_t bytes) {
  if (counting) ++allocations;
  if (void* block = std::malloc(bytes == 0 ? 1 : bytes)) return block;
  throw std::bad_alloc();
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, size_t) noexcept { std::free(block); }

namespace volt::testing {

int64_t AllocationsOf(const std::function<void()>& work) {
  const int64_t before = allocations;
  counting = true;
  work();
  counting = false;
  return allocations - before;
}

}  // namespace volt::testing
