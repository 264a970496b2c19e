#include "mechanics/model/constraints.h"

namespace mech {

int ComputeStringNailAngles(Model& /*model*/, int /*s*/, int /*keep*/) { return 0; }
int UpdateStringWraps(Model& /*model*/, int /*s*/) { return 0; }
int ConstrainHangingStringVelocity(Model& /*model*/, int /*i*/) { return 0; }
int ConstrainHangingStringPosition(Model& /*model*/, int /*i*/) { return 0; }
int ConstrainConnectingRopeVelocity(Model& /*model*/, int /*i*/) { return 0; }
int ConstrainConnectingRopePosition(Model& /*model*/, int /*i*/) { return 0; }
int ConstrainTautRopePosition(Model& /*model*/, int /*i*/) { return 0; }
int ConstrainHangingRodVelocity(Model& /*model*/, int /*i*/) { return 0; }
int ConstrainHangingRodPosition(Model& /*model*/, int /*i*/) { return 0; }
int ConstrainConnectingRodVelocity(Model& /*model*/, int /*i*/) { return 0; }
int ConstrainConnectingRodPosition(Model& /*model*/, int /*i*/) { return 0; }
int IsHeldByLink(Model& /*model*/, int /*i*/) { return 0; }
int IsOnHangingLink(Model& /*model*/, int /*i*/) { return 0; }
int ji_suan_jing_ding(Model& /*model*/) { return 0; }
double RopePathLength(const Model& /*model*/, int /*k*/) { return 0; }
double StringWoundLength(const Model& /*model*/, int /*s*/) { return 0; }

}  // namespace mech
