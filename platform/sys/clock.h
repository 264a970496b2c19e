#pragma once
// Time as the programs see it. Both sources can be replaced by tests.
#include <cstdint>
#include <functional>
#include <utility>

namespace sys {

// Milliseconds since the process started, from a monotonic wall clock (not CPU
// time); wraps around after about 49 days like the Windows tick counter.
uint32_t Milliseconds();
// Makes Milliseconds() read `source` instead of the wall clock: the time a
// run stands for where it must not hang on how long the machine takes (the
// tools' runs without a window, which step the scene's own time, and
// tests). An empty function puts the wall clock back. Returns the source
// it replaces (empty for the wall clock).
std::function<uint32_t()> SetClockSource(std::function<uint32_t()> source);
// A clock source for as long as it lives; the source it replaced (a test's
// stepped clock, or the wall clock) is back when it goes.
class ScopedClockSource {
 public:
  explicit ScopedClockSource(std::function<uint32_t()> source) : replaced_(SetClockSource(std::move(source))) {}
  ~ScopedClockSource() { SetClockSource(std::move(replaced_)); }
  ScopedClockSource(const ScopedClockSource&) = delete;
  ScopedClockSource& operator=(const ScopedClockSource&) = delete;

 private:
  std::function<uint32_t()> replaced_;
};

// Seconds since 1970-01-01 UTC (the calendar time the random generator is seeded from).
int64_t CalendarSeconds();
void SetCalendarForTests(std::function<int64_t()> calendar);

}  // namespace sys
