#include "platform/ui/timer.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "platform/ui/application.h"

namespace ui {

double EffectiveTimerPeriodMs(int interval_ms) {
  if (interval_ms <= 0) return 0;
  double ticks = std::ceil(interval_ms / kSystemTimerGranularityMs);
  return std::max(1.0, ticks) * kSystemTimerGranularityMs;
}

// Every tick is a fresh single-shot toolkit timer: the toolkit does not
// deliver a timer again while its previous delivery is still running (as in
// a modal loop opened from the handler), a new one it does deliver.
struct Timer::Impl {
  QObject context;  // pending shots die with it
  QElapsedTimer clock;
};

Timer::Timer() : impl_(std::make_unique<Impl>()) {
  impl_->clock.start();
  // A timer made enabled starts ticking once the loop runs.
  Arm();
}

Timer::~Timer() = default;

void Timer::SetInterval(int interval_ms) {
  if (interval_ms == interval_) return;
  interval_ = interval_ms;
  Arm();
}

void Timer::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  Arm();
}

void Timer::Arm() {
  ++generation_;
  if (!enabled_ || interval_ <= 0) return;
  next_due_ms_ = static_cast<double>(impl_->clock.nsecsElapsed()) / 1e6 + EffectiveTimerPeriodMs(interval_);
  std::uint64_t generation = generation_;
  int wait = static_cast<int>(std::lround(EffectiveTimerPeriodMs(interval_)));
  QTimer::singleShot(wait, Qt::PreciseTimer, &impl_->context, [this, generation] { Fire(generation); });
}

void Timer::Fire(std::uint64_t generation) {
  if (generation != generation_ || !enabled_ || interval_ <= 0) return;
  // Re-arm first. The next tick keeps the pace of the clock; a tick that
  // came late does not make the following ones bunch up.
  double now = static_cast<double>(impl_->clock.nsecsElapsed()) / 1e6;
  double period = EffectiveTimerPeriodMs(interval_);
  next_due_ms_ += period;
  if (next_due_ms_ < now) next_due_ms_ = now + period;
  int wait = static_cast<int>(std::lround(next_due_ms_ - now));
  QTimer::singleShot(wait, Qt::PreciseTimer, &impl_->context, [this, generation] { Fire(generation); });
  // The handler may free the timer (a window closing itself): it runs from
  // a copy and nothing of the timer is touched afterwards.
  if (on_timer) Application::Guarded([handler = on_timer] { handler(); });
}

}  // namespace ui
