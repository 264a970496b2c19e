#pragma once
// A window timer as Windows has it: interval, enabled, one
// handler. It re-arms before it calls its handler, so a handler that opens a
// modal window keeps receiving ticks inside that window.
#include <cstdint>
#include <functional>
#include <memory>

namespace ui {

// Windows delivers timer messages on its system clock's 15.625 ms tick
// (64 a second), the pace lessons are made at; a shorter interval waits for
// the next tick.
inline constexpr double kSystemTimerGranularityMs = 15.625;

// The period a timer of the given interval really runs at.
double EffectiveTimerPeriodMs(int interval_ms);

class Timer {
 public:
  Timer();
  ~Timer();
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  // Milliseconds; 0 stops the ticks, as on Windows.
  void SetInterval(int interval_ms);
  int Interval() const { return interval_; }
  void SetEnabled(bool enabled);
  bool Enabled() const { return enabled_; }

  std::function<void()> on_timer;

  struct Impl;

 private:
  void Arm();
  void Fire(std::uint64_t generation);
  std::unique_ptr<Impl> impl_;
  int interval_ = 1000;
  bool enabled_ = true;
  std::uint64_t generation_ = 0;  // a pending shot of an older generation is void
  double next_due_ms_ = 0;
};

}  // namespace ui
