#include "circuit/engine/clock.h"

#include <cstdint>

#include "platform/sys/clock.h"

namespace circuit {

void TClock::Restart() { start_time = static_cast<double>(sys::Milliseconds()); }

double TClock::ElapsedSeconds() {
  if (stopped) return 0;
  if (start_time == 0 || restart_requested) {
    restart_requested = false;
    Restart();
    return 0;
  }
  // The millisecond counter wraps as the Windows tick counter does; the difference does not.
  const uint32_t elapsed = sys::Milliseconds() - static_cast<uint32_t>(start_time);
  last_elapsed = elapsed;
  return last_elapsed * 0.001;
}

}  // namespace circuit
