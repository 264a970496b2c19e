#pragma once
// The event loop of a program that does nothing but serve (a bench's HTTP
// server on 127.0.0.1): made before the servers it runs, it delivers their
// connections until its time is up or the process is ended. Windowless: it
// needs no display.
#include <memory>

namespace net {

class ServingLoop {
 public:
  ServingLoop(int& argc, char** argv);
  ~ServingLoop();
  ServingLoop(const ServingLoop&) = delete;
  ServingLoop& operator=(const ServingLoop&) = delete;

  // Serves for `seconds`, or until the process is ended when 0; the loop's
  // exit code.
  int Run(int seconds);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace net
