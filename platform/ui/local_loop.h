#pragma once
// Waiting for something without a busy loop: a nested event loop that ends
// when Quit() is called or after a time-out, while timers, sockets and the
// windows go on being served. And a way to run work later, from the loop,
// instead of inside the handler that asks for it.
#include <functional>
#include <memory>

namespace ui {

class LocalLoop {
 public:
  LocalLoop();
  ~LocalLoop();
  LocalLoop(const LocalLoop&) = delete;
  LocalLoop& operator=(const LocalLoop&) = delete;

  // Serves events until Quit() or until timeout_ms have passed (a negative
  // time-out waits without limit). True when Quit() ended the wait; false on
  // the time-out or when the application is ending. A Quit() that came
  // before Run() ends the next Run() at once.
  bool Run(int timeout_ms);
  void Quit();
  bool Running() const { return running_; }

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  bool running_ = false;
  bool quit_ = false;
};

// Runs f from the event loop once the current handler has returned.
// Exceptions are shown like those of any handler.
void Post(std::function<void()> f);

}  // namespace ui
