#pragma once
// The sub-step integrator: a tick runs `substeps` sub-steps of length dt, each
// an improved-Euler (Heun) step of every moving object in which each element
// kind adds its forces and holds its constraints.
#include "mechanics/model/model.h"

namespace mech {

class EngineHost;

enum MovinResult : int {
  kMovinDone = 0,        // every sub-step of the tick was performed
  kMovinOutOfRange = 2,  // an object left the drawable range; the tick ended there
  kMovinPause = 3,       // the pause time was reached; the tick ended after that sub-step
  kMovinNotFinite = 4,   // a position or velocity is no longer a finite number
  kMovinLightSpeed = 5,  // relativity is on and an object reached the speed of light
};

// One tick of sub-steps (TForm1::movin). Draws trails and feeds the data
// and curve windows through the host.
int movin(Model& model, EngineHost& host);
// One sub-step of every moving object (TForm1::kernel); also called outside a
// run, where it evaluates the forces at the initial state. Returns 0.
int kernel(Model& model);

// The stepping order of one sub-step: balls and sliders not fastened to
// their support, then fastened sliders, then plates and slopes, each scan in
// slot order up to the first free slot. Returns the number of entries
// written to `order`.
int BuildSteppingOrder(const Model& model, std::array<int, kMaxMovingObjects>& order);

// Screen pixel of a world position: trunc(origin + value / scale + 0.5) in x,
// trunc(origin - value / scale + 0.5) in y, cut toward zero.
int ScreenX(const ExperimentSettings& s, double x);
int ScreenY(const ExperimentSettings& s, double y);
// Drawn radius in pixels of a moving object of radius r: rounded like the
// place, at least 3.
int ScreenRadius(const ExperimentSettings& s, double r);

}  // namespace mech
