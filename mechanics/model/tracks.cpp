#include "mechanics/model/constraints.h"

namespace mech {

int FindStraightContact(Model& /*model*/, int /*i*/) { return 0; }
int ApplyStraightContactForces(Model& /*model*/, int /*i*/) { return 0; }
int ConstrainStraightContactVelocity(Model& /*model*/, int /*i*/) { return 0; }
int BounceOffStraightSurfaces(Model& /*model*/, int /*i*/) { return 0; }
int AdvanceAfterStraightBounce(Model& /*model*/, int /*i*/) { return 0; }
int HoldStraightContact(Model& /*model*/, int /*i*/) { return 0; }
int IsOnStraightTrack(Model& /*model*/, int /*i*/) { return 0; }
int FindArcContact(Model& /*model*/, int /*i*/) { return 0; }
int ApplyArcContactForces(Model& /*model*/, int /*i*/) { return 0; }
int ConstrainArcContactVelocity(Model& /*model*/, int /*i*/) { return 0; }
int BounceOffArcs(Model& /*model*/, int /*i*/) { return 0; }
int HoldArcContact(Model& /*model*/, int /*i*/) { return 0; }
int IsOnArcTrack(Model& /*model*/, int /*i*/) { return 0; }
int HitArcTrack(Model& /*model*/, int /*k*/, int /*px*/, int /*py*/) { return 0; }
int CollideWithNails(Model& /*model*/, int /*i*/) { return 0; }
int SeparateBalls(Model& /*model*/, int /*i*/, int /*j*/) { return 0; }

}  // namespace mech
