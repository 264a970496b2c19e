#pragma once
// Runs the real, blocking event loop for a while (so idle and timers behave
// as in a program), or until a condition holds.
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <functional>

inline void RunLoopFor(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

// Returns whether the condition came true before the limit. The limit is
// there for a fault only (a loaded machine may take many seconds): a wait
// that comes true ends as soon as it does.
inline bool RunLoopUntil(const std::function<bool()>& done, int limit_ms = 60000) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > limit_ms) return false;
    RunLoopFor(5);
  }
  return true;
}
