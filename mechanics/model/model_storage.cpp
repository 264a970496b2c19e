#include <array>
#include <mutex>
#include <new>

#include "mechanics/model/model.h"
#include "platform/base/sanitizer.h"

#ifdef TORVANE_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace mech {
namespace {

// An open holds the window's model and the one being read; a third covers
// a reader that checks a courseware's length with a model of its own.
constexpr size_t kSpareBlocks = 3;

struct SpareBlocks {
  std::mutex lock;
  std::array<void*, kSpareBlocks> blocks{};
};

SpareBlocks& Spares() {
  // Never destroyed: models may be freed by other statics' destructors.
  static SpareBlocks* spares = new SpareBlocks;
  return *spares;
}

// A kept block stays poisoned under the address sanitizer, so a use of a
// freed model is still reported.
void Park(void* block) {
#ifdef TORVANE_ASAN
  ASAN_POISON_MEMORY_REGION(block, sizeof(Model));
#else
  (void)block;
#endif
}

void Unpark(void* block) {
#ifdef TORVANE_ASAN
  ASAN_UNPOISON_MEMORY_REGION(block, sizeof(Model));
#else
  (void)block;
#endif
}

}  // namespace

void* Model::operator new(size_t size) {
  if (size == sizeof(Model)) {
    SpareBlocks& spares = Spares();
    std::lock_guard<std::mutex> hold(spares.lock);
    for (void*& block : spares.blocks) {
      if (!block) continue;
      void* taken = block;
      block = nullptr;
      Unpark(taken);
      return taken;
    }
  }
  return ::operator new(size);
}

void Model::operator delete(void* block, size_t size) noexcept {
  if (!block) return;
  if (size == sizeof(Model)) {
    SpareBlocks& spares = Spares();
    std::lock_guard<std::mutex> hold(spares.lock);
    for (void*& spare : spares.blocks) {
      if (spare) continue;
      Park(block);
      spare = block;
      return;
    }
  }
  ::operator delete(block);
}

}  // namespace mech
