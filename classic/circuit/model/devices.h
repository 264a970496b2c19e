#pragma once
// The motion of the electromagnetic devices, advanced by the drawing pass
// on the millisecond clock: the rod sliding on its rails, the generators'
// coils turning and the motor driven by its current. Each device keeps the
// clock reading of its last motion step in a cell indexed like the
// component table.
#include <cstdint>

#include "classic/circuit/model/scene.h"

namespace volt {

// Rod on rails (kind 92): value[3] is its position in pixels, kept in 5..236
// (it leaves the rails at one end and comes back at the other), value[5]
// its speed in metres per second.
inline constexpr double kRodFirstPosition = 5, kRodLastPosition = 236;
// Pixels per motion step for a speed: half the speed, at most 20 either
// way; a step strictly between 0.01 and 1 in size becomes a whole pixel.
double RodStep(double speed);
// One call of the drawing: a step when 100 ms have passed since the last
// one (the cell then takes `now`), and the wrap at the rails' ends always.
void AdvanceRod(PART_REC& rod, uint32_t& last_step, uint32_t now);
// Whether the next drawing moves the rod (or puts it back on its rails);
// between steps a redraw would show the same picture again.
bool RodMovesNow(const PART_REC& rod, uint32_t last_step, uint32_t now);
// The Ampere force B I L on the rod, 0 below 1e-8 in size.
double RodForce(const PART_REC& rod);

// AC and DC generators (93, 95): the coil angle value[3] turns with real
// time at 0.8 x value[5] radians per second; a full turn starts again at
// exactly 0, dropping the overshoot.
void AdvanceGenerator(PART_REC& generator, uint32_t& last_step, uint32_t now);
// The coil's own alternating voltage at its angle: 0.1 sin(a - pi/2) x
// field factor x speed factor.
double GeneratorVoltage(const PART_REC& generator);
// DC motor (94): value[5] follows the current (limited to +-10); every
// 100 ms the angle advances by 0.05 x value[5]; only the upper end resets.
void AdvanceMotor(PART_REC& motor, uint32_t& last_step, uint32_t now);

}  // namespace volt
