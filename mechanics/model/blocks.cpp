#include "mechanics/model/constraints.h"

namespace mech {

int ApplyBlockContactForces(Model& /*model*/, int /*i*/) { return 0; }
int ApplyPlateGroundFriction(Model& /*model*/, int /*i*/) { return 0; }
int CollideBlocksOnPlate(Model& /*model*/, int /*i*/) { return 0; }
int deal_mukuai_positoin(Model& /*model*/, int /*i*/, int /*mode*/) { return 0; }
int deal_mukuai_sudu(Model& /*model*/, int /*i*/, int /*mode*/) { return 0; }

}  // namespace mech
