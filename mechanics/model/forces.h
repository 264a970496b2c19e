#pragma once
// Forces acting at a distance or through springs. The integrator calls each
// routine for one moving object at a time, only when its kind is present;
// each adds to that object's force sums fx, fy in place (the relativity
// routine sets the mass instead) and returns 0. None allocates or reports.
#include "mechanics/model/model.h"

namespace mech {

// Takes the used-slot counts and enable flags of the element tables, and the
// enabled gravitation centres and point charges side by side, into
// model.engine for the sub-step that follows (nothing changes the tables
// within one); the routines below read them. The integrator calls it at the
// start of every sub-step.
void TakeElementSwitches(Model& model);

// Takes every moving object's position and mass into engine.bodies for the
// mutual gravitation (see EngineGlobals::bodies_current).
void GatherBodies(Model& model);

// Drag or static resistance of the damping media that hold object i; may
// zero vy and raise stop_flag when the resistance would reverse the motion.
int ApplyDampingMedia(Model& model, int i);
// Attraction of every enabled gravitation centre.
int ApplyGravitationCentres(Model& model, int i);
// Attraction of every other moving object.
int ApplyMutualGravitation(Model& model, int i);
// Coulomb force of every enabled point charge (like charges repel).
int ApplyPointCharges(Model& model, int i);
// Coulomb force of every other moving object, from the positions at the start
// of the sub-step, so that both objects of a pair feel equal and opposite forces.
int ApplyMutualCoulomb(Model& model, int i);
// Force of every enabled uniform electric field whose rectangle holds object i.
int ApplyElectricFields(Model& model, int i);
// Lorentz force of every enabled magnetic region that holds object i.
int ApplyMagneticFields(Model& model, int i);
// m = m0 / sqrt(1 - v²/c²). At or beyond the speed of light the mass has no
// value: it is left at m0 and engine.light_speed_reached is raised so that
// the integrator ends the run instead of going on with infinite masses.
int ApplyRelativisticMass(Model& model, int i);
// Hooke force of every enabled hanging spring on object i.
int ApplyHangingSprings(Model& model, int i);
// Hooke force of every enabled connecting spring with object i at one end.
int ApplyConnectingSprings(Model& model, int i);

// Direction of (ux, uy) as the force routines take it: asin(uy / L), mirrored
// to pi - angle when ux < 0. Below `threshold` the angle is 0 and, when
// `mirror_below_threshold`, the mirror rule still applies (springs).
double ForceDirectionAngle(double ux, double uy, double threshold, bool mirror_below_threshold);

// The other end of a link between object1 and object2 (object indexes stored
// as doubles, object1 tested first) when object i is one of them; -1 when it
// is neither, or when the other reference names no slot (a damaged file),
// so that such a link acts on nothing.
int OtherEnd(double object1, double object2, int i);

}  // namespace mech
