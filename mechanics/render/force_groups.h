#pragma once
// The forces on one moving object, group by group from gravity to the string
// and rod tensions, each with the rule that decides whether it is drawn. The
// live vector drawing and the strobe image show the same forces by the same
// rules, so both walk them here; each keeps its own resultant.
#include <cmath>

#include "mechanics/model/tables.h"

namespace mech {

// group(which, body): shows the group or not (the caller's switches and pen),
// running body() when it does. force(fx, fy, drawn): one force. length(fx, fy):
// the caller's arrow length, which decides the tensions (drawn beyond 1 pixel).
template <class Group, class Force, class Length>
void ForEachForceGroup(const ExperimentSettings& s, const S_OBJ& o, const ForceRecord& f, Group&& group,
                       Force&& force, Length&& length) {
  auto beyond = [](double fx, double fy, double limit) { return std::sqrt(fx * fx + fy * fy) > limit; };
  auto pairs = [&](const auto& xs, const auto& ys) {
    for (size_t k = 0; k < xs.size(); ++k)
      force(xs[k], ys[k], std::sqrt(xs[k] * xs[k] + ys[k] * ys[k]) >= 1e-10);
  };
  group(kForceGravity, [&] {
    const double gy = s.use_gravity == 1 ? -s.g * o.m : 0.0;
    force(0, gy, beyond(0, gy, 1e-20));
  });
  group(kForceApplied, [&] { force(o.apply_fx, o.apply_fy, beyond(o.apply_fx, o.apply_fy, 1e-20)); });
  group(kForceElectric,
        [&] { force(f.electric.x, f.electric.y, beyond(f.electric.x, f.electric.y, 1e-20)); });
  group(kForceLorentz, [&] { force(f.lorentz.x, f.lorentz.y, beyond(f.lorentz.x, f.lorentz.y, 1e-20)); });
  group(kForceSpring, [&] {
    pairs(f.hanging_spring_x, f.hanging_spring_y);
    pairs(f.connecting_spring_x, f.connecting_spring_y);
  });
  group(kForceSupport, [&] {
    pairs(f.track_x, f.track_y);
    pairs(f.arc_x, f.arc_y);
    pairs(f.support_x, f.support_y);
    pairs(f.normal_x, f.normal_y);
  });
  group(kForceFriction, [&] {
    force(f.friction.x, f.friction.y, f.friction_state != 0 && beyond(f.friction.x, f.friction.y, 1e-20));
  });
  group(kForceStringRod, [&] {
    for (const TensionSlot& t : f.tension)
      force(t.force.x, t.force.y, t.used != 0 && length(t.force.x, t.force.y) > 1);
  });
}

}  // namespace mech
