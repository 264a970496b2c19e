#pragma once
// The mechanics tick as it stood before the work on its speed, for the
// benchmarks to compare with (bench/reference/tick_reference.cpp).
#include <string>

#include "mechanics/model/model.h"
#include "mechanics/model/tick.h"

namespace mech::reference {

// One tick: the tick driver with the integrator's sub-steps.
void RunTick(Model& model, EngineHost& host);
// The sub-steps of one tick alone.
int RunSubSteps(Model& model, EngineHost& host);

}  // namespace mech::reference

namespace mech::reference {

// Empty when the motion state of the two models is the same to the bit (the
// moving objects' numbers, their force records and the strings' winding);
// otherwise where they first differ.
std::string FirstDifference(const Model& a, const Model& b);

}  // namespace mech::reference
