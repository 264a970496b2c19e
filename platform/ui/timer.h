#pragma once
// A window timer as the original platform had it: interval, enabled, one
// handler. It re-arms before it calls its handler, so a handler that opens a
// modal window keeps receiving ticks inside that window.
#include <cstdint>
#include <functional>
#include <memory>

namespace ui {

// The original system clock delivered timer messages on its 15.625 ms tick
// (64 a second); a shorter interval waits for the next tick.
inline constexpr double kSystemTimerGranularityMs = 15.625;

// The period a timer of the given interval really runs at.
double EffectiveTimerPeriodMs(int interval_ms);

class Timer {
 public:
  Timer();
  ~Timer();
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  // Milliseconds; 0 stops the ticks, as it did on the original.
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
