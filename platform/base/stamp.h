#pragma once
// One count for the whole process, that stamps what a table or a note holds
// as it changes: a version or revision recorded against one thing never
// matches another, however many of them come and go.
#include <atomic>
#include <cstdint>

namespace base {

// A number no earlier call in this process returned, from any thread, and
// larger than every one this thread was given before; the first is 1.
inline uint64_t NewStamp() {
  static std::atomic<uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace base
