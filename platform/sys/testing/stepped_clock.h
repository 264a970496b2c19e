#pragma once
// A clock for a run that must not wait on time: every reading of
// sys::Milliseconds() is `step` milliseconds after the one before, from 0,
// so that timers and animations move at each look. The real clock is back
// when it goes.
#include <cstdint>

#include "platform/sys/clock.h"

namespace sys::testing {

class SteppedClock {
 public:
  explicit SteppedClock(uint32_t step) : source_([this, step] { return now_ += step; }) {}

 private:
  uint32_t now_ = 0;
  ScopedClockSource source_;
};

}  // namespace sys::testing
