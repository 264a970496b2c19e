#pragma once
// Waiting in a test for what the event loop brings: serves the loop until
// `done` holds, a millisecond's sleep between rounds; true when it holds.
// What a test waits for is bounded by its own work (a reply that ends, a
// refusal, a download's own time-out); kWaitLimitMs only ends a wait that
// would otherwise hang. It is a minute short of every test's own limit
// (TIMEOUT 300 s, cmake/TestGroups.cmake), so that a wait that gives up is
// reported by the test, naming what it waited for, rather than the test
// being killed without a word; and far past what that work takes on a
// machine at a load of 40 (there a page of lessons and replies without end
// that takes a second and a half alone took 17 s). The tests' waits of the
// loop's own (ui::LocalLoop::Run) for work take it too.
#include <chrono>
#include <functional>
#include <thread>

#include "platform/ui/application.h"

namespace ui::testing {

inline constexpr int kWaitLimitMs = 240'000;

inline bool PumpUntil(const std::function<bool()>& done, int limit_ms = kWaitLimitMs) {
  const auto start = std::chrono::steady_clock::now();
  while (!done()) {
    if (std::chrono::steady_clock::now() - start > std::chrono::milliseconds(limit_ms)) return false;
    Application::Instance()->ProcessMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace ui::testing
