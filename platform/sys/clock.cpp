/*
 * Answers the time from a replacement function when one is set, else from the system's clocks: a
 * steady one for elapsed milliseconds, the calendar one for seconds since 1970.
 */
#include "platform/sys/clock.h"

#include <chrono>
#include <utility>

namespace sys {
namespace {

// Taken during static initialisation, so "since start" is since the program started.
const std::chrono::steady_clock::time_point process_start = std::chrono::steady_clock::now();

// Built on first use, so it is ready even for a caller running during another file's static
// initialisation.
std::function<uint32_t()>& ClockOverride() {
  static std::function<uint32_t()> clock;
  return clock;
}

std::function<int64_t()>& CalendarOverride() {
  static std::function<int64_t()> calendar;
  return calendar;
}

}  // namespace

uint32_t Milliseconds() {
  if (const auto& clock = ClockOverride()) return clock();
  const auto elapsed = std::chrono::steady_clock::now() - process_start;
  return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

std::function<uint32_t()> SetClockSource(std::function<uint32_t()> source) {
  // Hands back the old source, which lets scoped replacements nest and undo themselves in reverse
  // order.
  return std::exchange(ClockOverride(), std::move(source));
}

int64_t CalendarSeconds() {
  if (const auto& calendar = CalendarOverride()) return calendar();
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

void SetCalendarForTests(std::function<int64_t()> calendar) { CalendarOverride() = std::move(calendar); }

}  // namespace sys
