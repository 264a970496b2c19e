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
  explicit SteppedClock(uint32_t step) {
    SetClockForTests([this, step] { return now_ += step; });
  }
  ~SteppedClock() { SetClockForTests(nullptr); }
  SteppedClock(const SteppedClock&) = delete;
  SteppedClock& operator=(const SteppedClock&) = delete;

 private:
  uint32_t now_ = 0;
};

}  // namespace sys::testing
