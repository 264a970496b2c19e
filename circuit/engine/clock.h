#pragma once
// The time source of the scene's time variable and of every signal source.
// Milliseconds come from the platform's monotonic clock, which tests replace.
#include "circuit/engine/subject.h"

namespace circuit {

class TClock : public Subject {
 public:
  TClock() = default;

  // The origin becomes the present clock reading.
  void Restart();
  // Seconds since the origin. 0 while stopped; a clock that was never started,
  // or that was asked to restart, starts now and reads 0.
  double ElapsedSeconds();

  bool restart_requested = false;  // the next reading starts the clock again
  bool stopped = false;            // readings give 0
  double last_elapsed = 0;         // milliseconds, written by each reading
  double start_time = 0;           // clock milliseconds at the last restart; 0 = never started
};

}  // namespace circuit
