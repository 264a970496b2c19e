#pragma once
// Waiting in a test for what the event loop brings: serves the loop until
// `done` holds, a millisecond's sleep between rounds, for `limit_ms` at most;
// true when it holds.
#include <chrono>
#include <functional>
#include <thread>

#include "platform/ui/application.h"

namespace ui::testing {

inline bool PumpUntil(const std::function<bool()>& done, int limit_ms = 8000) {
  const auto start = std::chrono::steady_clock::now();
  while (!done()) {
    if (std::chrono::steady_clock::now() - start > std::chrono::milliseconds(limit_ms)) return false;
    Application::Instance()->ProcessMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace ui::testing
