#pragma once
// Time as the programs see it. Both sources can be replaced by tests.
#include <cstdint>
#include <functional>

namespace sys {

// Milliseconds since the process started, from a monotonic wall clock (not CPU
// time); wraps around after about 49 days like the Windows tick counter.
uint32_t Milliseconds();
// Replaces Milliseconds() by the given source; an empty function restores the real clock.
void SetClockForTests(std::function<uint32_t()> clock);

// Seconds since 1970-01-01 UTC (the calendar time the random generator is seeded from).
int64_t CalendarSeconds();
void SetCalendarForTests(std::function<int64_t()> calendar);

}  // namespace sys
