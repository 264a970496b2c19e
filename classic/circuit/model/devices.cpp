/*
 * Moves the rod, generators and motor by the time since each one's last_step, and derives force
 * and voltage from their values. The unsigned subtraction stays right when the millisecond clock
 * wraps. Rod and motor step at most once per 100 ms, while generators turn on every call.
 */
#include "classic/circuit/model/devices.h"

#include <cmath>
#include <numbers>

namespace volt {

// A speed of 50 gives 25, cut to 20; 1 gives 0.5, raised to 1; 0.01 gives 0.005 and stays.
double RodStep(double speed) {
  double step = speed * 0.5;
  if (step > 20) step = 20;
  if (step < -20) step = -20;
  // Slow rods still move a pixel at a time; the slowest creep.
  if (std::fabs(step) > 0.01 && std::fabs(step) < 1) step = step > 0 ? 1 : -1;
  return step;
}

void AdvanceRod(PART_REC& rod, uint32_t& last_step, uint32_t now) {
  double& position = rod.value[3];
  if (now - last_step >= 100) {
    position += RodStep(rod.value[5]);
    last_step = now;
  }
  if (position > kRodLastPosition) position = kRodFirstPosition;
  if (position < kRodFirstPosition) position = kRodLastPosition;
}

bool RodMovesNow(const PART_REC& rod, uint32_t last_step, uint32_t now) {
  // Keep these tests equal to AdvanceRod's, or a due move would go undrawn.
  return now - last_step >= 100 || rod.value[3] > kRodLastPosition || rod.value[3] < kRodFirstPosition;
}

double RodForce(const PART_REC& rod) {
  const double f = rod.value[4] * rod.current * rod.value[6];
  return std::fabs(f) < 1e-8 ? 0 : f;
}

void AdvanceGenerator(PART_REC& generator, uint32_t& last_step, uint32_t now) {
  const double dt = double(now - last_step);
  double& angle = generator.value[3];
  // With value[5] = 1, 50 ms add 50 x 0.04 x 0.02 = 0.04 radians.
  angle += dt * (0.04 * generator.value[5]) * 0.02;
  if (angle >= 2 * std::numbers::pi) angle = 0;
  last_step = now;
}

double GeneratorVoltage(const PART_REC& g) {
  return std::sin(g.value[3] - std::numbers::pi / 2) * g.value[4] * g.value[5] * 0.1;
}

void AdvanceMotor(PART_REC& motor, uint32_t& last_step, uint32_t now) {
  double& speed = motor.value[5];
  // Set on every call, even when the angle is not yet due.
  speed = motor.current;
  if (speed > 10) speed = 10;
  if (speed < -10) speed = -10;
  if (now - last_step >= 100) {
    double& angle = motor.value[3];
    angle += 0.05 * speed;
    if (angle >= 2 * std::numbers::pi) angle = 0;
    last_step = now;
  }
}

}  // namespace volt
