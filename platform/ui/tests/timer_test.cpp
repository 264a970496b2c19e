/*
 * Runs ui::Timer on the real event loop to check how intervals round up to clock ticks, and that
 * ticking survives a modal window, a handler that disables its own timer and one that throws.
 * Handlers count ticks in locals captured by reference, while RunLoopUntil and RunLoopFor drive
 * the loop that delivers them. A timer is made enabled, so setting its interval is enough to arm
 * it.
 */
#include "platform/ui/timer.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "loop_util.h"
#include "platform/sys/interaction.h"
#include "platform/ui/form.h"

namespace {

TEST(UiTimerPace, ShortIntervalsWaitForTheNextClockTick) {
  struct Case {
    int interval;
    double period;
  };
  // Periods are whole ticks, rounded up: 16 / 15.625 is 1.024, so two ticks, 31.25; 50 gives 3.2,
  // so four, 62.5; 1000 is exactly 64 ticks and stays as it is.
  for (Case c : {Case{1, 15.625}, Case{10, 15.625}, Case{15, 15.625}, Case{16, 31.25}, Case{50, 62.5},
                 Case{1000, 1000.0}, Case{0, 0.0}, Case{-5, 0.0}}) {
    EXPECT_DOUBLE_EQ(ui::EffectiveTimerPeriodMs(c.interval), c.period) << c.interval;
  }
  EXPECT_DOUBLE_EQ(ui::kSystemTimerGranularityMs, 15.625);
}

// The real-time data window is opened modally from the tick; the run must
// go on inside it.
TEST(UiTimer, KeepsTickingInsideAModalWindowOpenedFromItsOwnHandler) {
  ui::Form dialog;
  ui::Timer timer;
  timer.SetInterval(1);
  int ticks = 0;
  int ticks_seen_inside = 0;
  int modal_result = -1;
  bool inside = false;
  timer.on_timer = [&] {
    ++ticks;
    if (inside) {
      ++ticks_seen_inside;
      if (ticks_seen_inside == 5) dialog.SetModalResult(ui::kMrOk);
      return;
    }
    if (ticks == 1) {
      inside = true;
      // Blocks until the fifth inner tick sets the result. Those ticks re-enter this same handler,
      // which works because Fire schedules the next shot before it calls out.
      modal_result = dialog.ShowModal();
      inside = false;
      timer.SetEnabled(false);
    }
  };
  ui::Timer guard;  // ends a hung modal loop instead of hanging the test
  guard.SetInterval(5000);
  guard.on_timer = [&] { dialog.SetModalResult(ui::kMrAbort); };
  ASSERT_TRUE(RunLoopUntil([&] { return modal_result != -1; }));
  EXPECT_EQ(modal_result, ui::kMrOk);
  EXPECT_EQ(ticks_seen_inside, 5);
  EXPECT_FALSE(dialog.Visible());
}

TEST(UiTimer, DisablingStopsTicksAndZeroIntervalNeverTicks) {
  ui::Timer timer;
  timer.SetInterval(1);
  int ticks = 0;
  timer.on_timer = [&] {
    // The next shot is already scheduled here; disabling raises the generation, so that shot
    // returns without calling the handler.
    if (++ticks == 3) timer.SetEnabled(false);
  };
  ui::Timer idle_one;
  idle_one.SetInterval(0);
  int zero_ticks = 0;
  idle_one.on_timer = [&] { ++zero_ticks; };
  ASSERT_TRUE(RunLoopUntil([&] { return ticks >= 3; }));
  RunLoopFor(100);
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(zero_ticks, 0);
  // Enabled again, it ticks again.
  timer.on_timer = [&] { ++ticks; };
  timer.SetEnabled(true);
  EXPECT_TRUE(RunLoopUntil([&] { return ticks > 3; }));
  timer.SetEnabled(false);
}

TEST(UiTimer, AnExceptionFromTheHandlerIsShownAndTheTicksGoOn) {
  sys::ScriptedInteraction scripted;
  sys::ScopedUi scope(&scripted);
  ui::Timer timer;
  timer.SetInterval(1);
  int ticks = 0;
  timer.on_timer = [&] {
    if (++ticks == 1) throw std::runtime_error("磁场强度越界");
  };
  ASSERT_TRUE(RunLoopUntil([&] { return ticks >= 3; }));
  timer.SetEnabled(false);
  // Only the first tick throws, so later ticks add no message.
  ASSERT_EQ(scripted.messages.size(), 1u);
  EXPECT_EQ(scripted.messages[0].text, "磁场强度越界");
  EXPECT_EQ(scripted.messages[0].title, "UiTests");
  EXPECT_EQ(scripted.messages[0].buttons, sys::Buttons::Ok);
  EXPECT_EQ(scripted.messages[0].icon, sys::Icon::Error);
}

}  // namespace
