/*
 * Advances the experiment through time with a predictor-corrector scheme. movin runs the sub-steps
 * of a tick, draws trails and readings, and ends early on a pause or a failed state. For each
 * sub-step it calls kernel, which clears the force records, then passes the objects one by one to
 * StepObject, where EvaluateForces works out the forces at the start and again at the predicted
 * state. Objects share contact and stop flags in model.engine, so resets and call order matter.
 * movin then refreshes the previous-state fields that the next sub-step averages with.
 */
#include "mechanics/model/integrator.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "mechanics/model/constraints.h"
#include "mechanics/model/forces.h"
#include "mechanics/model/tick.h"
#include "platform/text/number.h"

namespace mech {
namespace {

constexpr double kPi = 3.141592653589793;
// Bound on a screen coordinate in pixels, in either direction; movin ends the tick once an object
// passes it.
constexpr double kRangeLimit = 30000;

bool IsBallOrSlider(const S_OBJ& o) { return o.kind == kBall || o.kind == kSlider; }
bool IsPlateOrSlope(const S_OBJ& o) { return o.kind == kPlate || o.kind == kSlope; }

// The clearing at the start of a sub-step. The friction vector, its angle and
// the tension angles keep their values: the drawing reads them between
// sub-steps where no routine wrote them. The arrays by element and by
// support are cleared only where something wrote them since the last time.
void ClearSlots(uint32_t& slots, std::array<double, kMaxElements>& x, std::array<double, kMaxElements>& y) {
  // Each set bit names an entry to clear, and slots & (slots - 1) drops the lowest one. A mask of
  // binary 1010 clears entries 1 and 3 and ends at 0, ready for the next writes.
  for (; slots != 0; slots &= slots - 1) {
    const int k = std::countr_zero(slots);
    x[k] = 0;
    y[k] = 0;
  }
}

void ClearForceRecord(ForceRecord& f) {
  f.own = {};
  f.electric = {};
  f.lorentz = {};
  f.friction_state = 0;
  for (TensionSlot& t : f.tension) {
    t.force = {};
    t.used = 0;
  }
  ClearSlots(f.hanging_spring_slots, f.hanging_spring_x, f.hanging_spring_y);
  ClearSlots(f.connecting_spring_slots, f.connecting_spring_x, f.connecting_spring_y);
  // A routine that writes these arrays must set its bit in written; without it the old values
  // would survive into the next sub-step.
  if (f.written & kWroteContacts) {
    f.track_x.fill(0), f.track_y.fill(0);
    f.arc_x.fill(0), f.arc_y.fill(0);
  }
  if (f.written & kWroteSupports) {
    f.support_x.fill(0), f.support_y.fill(0);
    f.normal_x.fill(0), f.normal_y.fill(0);
  }
  f.written = 0;
}

// The forces on object o at its current state (one evaluation of the step).
// `record_fields` keeps what the electric and magnetic routines added;
// `straight`: the sub-step has straight surfaces a ball could touch.
void EvaluateForces(Model& model, int o, bool record_fields, bool straight) {
  const ExperimentSettings& s = model.settings;
  S_OBJ& ob = model.objects[o];
  ForceRecord& rec = model.forces[o];
  // The relativity routine may have raised m in the last evaluation. Starting again from m0 keeps
  // that increase out of the weight computed below.
  ob.m = ob.m0;
  ob.fx = ob.apply_fx;
  ob.fy = ob.apply_fy;
  if (s.use_gravity) ob.fy -= ob.m * s.g;
  rec.own = {ob.fx, ob.fy};
  if (IsBallOrSlider(ob)) {
    if (s.present_gravitation_centres) ApplyGravitationCentres(model, o);
    if (s.mutual_gravitation) ApplyMutualGravitation(model, o);
    // The electric share is the growth of fx and fy between here and the recording below, so a
    // routine added in between would be counted as electric. The magnetic share works the same
    // way.
    const double ex = ob.fx, ey = ob.fy;
    if (s.present_point_charges) ApplyPointCharges(model, o);
    if (s.present_electric_fields) ApplyElectricFields(model, o);
    if (s.mutual_coulomb) ApplyMutualCoulomb(model, o);
    if (record_fields) rec.electric = {ob.fx - ex, ob.fy - ey};
    const double lx = ob.fx, ly = ob.fy;
    if (s.present_magnetic_fields) ApplyMagneticFields(model, o);
    if (record_fields) rec.lorentz = {ob.fx - lx, ob.fy - ly};
    if (s.present_connecting_springs) ApplyConnectingSprings(model, o);
    if (s.present_hanging_springs) ApplyHangingSprings(model, o);
    if (s.present_damping_media) ApplyDampingMedia(model, o);
    // Taken before any contact force is added, so own holds the applied, gravity, field, spring
    // and damping forces alone.
    rec.own = {ob.fx, ob.fy};
    if (ob.kind == kBall) {
      if (s.present_arc_tracks) {
        FindArcContact(model, o);
        ApplyArcContactForces(model, o);
      }
      if (straight) {
        FindStraightContact(model, o);
        ApplyStraightContactForces(model, o);
      }
    }
    if (s.relativity) ApplyRelativisticMass(model, o);
  }
  if (ob.kind == kSlider || IsPlateOrSlope(ob)) {
    ApplyBlockContactForces(model, o);
    ApplyPlateGroundFriction(model, o);
  }
}

// A ball on a track moves with the plain Euler position step.
bool OnTrack(const Model& model) {
  // The answer follows the flags left by the latest evaluation of the object being stepped, so it
  // can differ between the predictor and the corrector.
  const EngineGlobals& e = model.engine;
  const ExperimentSettings& s = model.settings;
  return (e.arc_contact_on == 1 && s.present_arc_tracks) ||
         (e.track_contact_kind == 1 && s.present_straight_tracks);
}

// Ball o is tied by a connecting rope to another ball.
bool TiedToBallByRope(const Model& model, int o) {
  const ElementTable<ConnectingRope>& ropes = model.connecting_ropes;
  // The table is read up to its first empty name. OtherEnd gives -1 for a rope that does not hold
  // o, which also keeps a bad reference from indexing objects.
  for (int k = 0; k < kMaxElements && !ropes.names[k].empty(); ++k) {
    const int other = OtherEnd(ropes.rec[k].object1, ropes.rec[k].object2, o);
    if (other >= 0 && model.objects[other].kind == kBall) return true;
  }
  return false;
}

void SetScreenPosition(const ExperimentSettings& s, S_OBJ& o) {
  o.screen_x = ScreenX(s, o.x);
  o.screen_y = ScreenY(s, o.y);
}

// Object o's share of a sub-step: forces at the start, predictor, forces at
// the predicted state, corrector, the constraints, the final position.
void StepObject(Model& model, int o, int count) {
  EngineGlobals& eng = model.engine;
  const ExperimentSettings& s = model.settings;
  const double dt = eng.working_dt;
  const bool running = eng.engine_running != 0;
  S_OBJ& ob = model.objects[o];
  // A ball in a scene without straight tracks, plates and slopes skips the
  // straight-contact routines: they would find nothing to do.
  const bool straight = ob.kind == kBall && StraightSurfacesPresent(model);

  // Cleared for each object, or one brought to rest by a damping medium would stop the next one
  // too.
  eng.stop_flag = 0;
  // A ball's contact is found anew in each evaluation; anything else must
  // not inherit the contact of the ball stepped before it.
  eng.track_contact_kind = 0;
  eng.arc_contact_on = 0;
  bool stopped = false;
  // The predictor overwrites the object's state, while the corrector and the final position both
  // start again from these values.
  const double xs = ob.x, ys = ob.y, vxs = ob.vx, vys = ob.vy;

  EvaluateForces(model, o, true, straight);
  const double anx = ob.fx / ob.m, any = ob.fy / ob.m;
  ob.ax = anx;
  ob.ay = any;
  // Predictor: a full Euler step with the starting acceleration, used only to find where the
  // second evaluation takes place.
  ob.vx += anx * dt;
  ob.vy += any * dt;
  if (eng.stop_flag == 1) {
    ob.vx = ob.vy = 0;
    stopped = true;
  }
  if (IsBallOrSlider(ob)) {
    if (s.present_hanging_strings) ConstrainHangingStringVelocity(model, o);
    if (s.present_hanging_rods) ConstrainHangingRodVelocity(model, o);
  }
  if (ob.kind == kBall) {
    if (s.present_arc_tracks) ConstrainArcContactVelocity(model, o);
    if (straight) ConstrainStraightContactVelocity(model, o);
  }
  // Plates and slopes move only horizontally, whatever vertical force acts on them.
  if (IsPlateOrSlope(ob)) ob.vy = 0;

  // A slider stuck to its support skips the second evaluation, since CarryStuckSlider later gives
  // it the motion of that support while the engine runs.
  const bool stuck_slider = ob.kind == kSlider && ob.contact == 1;
  if (!stuck_slider) {
    if (ob.kind == kSlider) deal_mukuai_sudu(model, o, 1);
    if (OnTrack(model)) {
      ob.x += ob.vx * dt;
      ob.y += ob.vy * dt;
    } else {
      // Trapezoid rule: the displacement uses the mean of the velocity at the end of the last
      // sub-step and the new one.
      ob.x += (ob.vx_prev + ob.vx) * dt * 0.5;
      ob.y += (ob.vy_prev + ob.vy) * dt * 0.5;
    }
    if (IsBallOrSlider(ob)) {
      if (s.present_hanging_strings) ConstrainHangingStringPosition(model, o);
      if (s.present_hanging_rods) ConstrainHangingRodPosition(model, o);
    }
    if (ob.kind == kBall) {
      if (straight) {
        BounceOffStraightSurfaces(model, o);
        AdvanceAfterStraightBounce(model, o);
      }
      if (s.present_arc_tracks) {
        BounceOffArcs(model, o);
        HoldArcContact(model, o);
      }
    }
    ob.m = ob.m0;
    // While the engine is not running, the second evaluation is made at the initial state instead
    // of the predicted one.
    if (!running) {
      ob.x = ob.x0;
      ob.y = ob.y0;
      ob.vx = ob.vx0;
      ob.vy = ob.vy0;
    }
    EvaluateForces(model, o, false, straight);
    const double acx = ob.fx / ob.m, acy = ob.fy / ob.m;
    ob.x = xs;
    ob.y = ys;
    ob.vx = vxs;
    ob.vy = vys;
    // Corrector: the mean of both accelerations is applied to the starting velocity. With anx =
    // 10, acx = 8, vxs = 0 and dt = 0.1, the predictor reached 1 but the corrected velocity is
    // 0.9; if vx_prev is 0, an object off any track then moves 0.045.
    ob.ax = (anx + acx) / 2;
    ob.ay = (any + acy) / 2;
    ob.vx += ob.ax * dt;
    ob.vy += ob.ay * dt;
    if (eng.stop_flag == 1 || stopped) ob.vx = ob.vy = 0;
  }

  if (IsBallOrSlider(ob)) {
    if (s.present_hanging_strings) ConstrainHangingStringVelocity(model, o);
    if (s.present_hanging_rods) ConstrainHangingRodVelocity(model, o);
    // Ropes, rods and collisions can change other objects, so they have no place in the predictor,
    // where only this object's state is put back afterwards.
    if (s.present_connecting_ropes) ConstrainConnectingRopeVelocity(model, o);
    if (s.present_connecting_rods) ConstrainConnectingRodVelocity(model, o);
    if (s.collisions) CollideBlocksOnPlate(model, o);
  }
  if (ob.kind == kBall) {
    // The first slot stands for the whole nail list: if it is unused, no nail is tried.
    if (model.nails[0].used != 0) CollideWithNails(model, o);
    if (s.collisions) {
      for (int j = 0; j < count; ++j) {
        const S_OBJ& other = model.objects[j];
        if (j == o || other.kind != kBall) continue;
        const double reach = other.r + ob.r;
        const double dx = other.x - ob.x, dy = other.y - ob.y;
        // The box test spares most pairs the squared distance. With reach 2, dx = dy = 1.5 passes
        // the box but 4.5 exceeds 4, so the balls do not touch; a distance of exactly 2 counts as
        // touching.
        if (std::fabs(dx) <= reach && std::fabs(dy) <= reach && dx * dx + dy * dy <= reach * reach) {
          SeparateBalls(model, o, j);
        }
      }
    }
    // Repeated because a collision or link may just have given the ball a velocity that its track
    // does not allow.
    if (s.present_arc_tracks) ConstrainArcContactVelocity(model, o);
    if (straight) ConstrainStraightContactVelocity(model, o);
  }

  if (IsPlateOrSlope(ob)) ob.vy = 0;
  if (ob.kind == kSlider) deal_mukuai_sudu(model, o, 1);
  // A stopped object must not use the averaged step: with vx_prev = 2, vx = 0 and dt = 0.1 it
  // would still move by 0.1.
  if (OnTrack(model) || eng.stop_flag == 1 || stopped) {
    ob.x = xs + ob.vx * dt;
    ob.y = ys + ob.vy * dt;
  } else {
    ob.x = xs + (ob.vx_prev + ob.vx) * dt * 0.5;
    ob.y = ys + (ob.vy_prev + ob.vy) * dt * 0.5;
  }
  if (IsBallOrSlider(ob)) {
    if (s.present_hanging_strings) ConstrainHangingStringPosition(model, o);
    if (s.present_hanging_rods) ConstrainHangingRodPosition(model, o);
    if (s.present_connecting_ropes) {
      // With rope_taut set, a ball roped to another ball and on no track gets no rope position
      // correction here; sliders, balls on a track and balls without such a partner do.
      if (eng.rope_taut == 0) {
        ConstrainConnectingRopePosition(model, o);
      } else if (ob.kind != kBall || !TiedToBallByRope(model, o) || IsOnStraightTrack(model, o) ||
                 IsOnArcTrack(model, o)) {
        ConstrainTautRopePosition(model, o);
      }
    }
    if (s.present_connecting_rods) ConstrainConnectingRodPosition(model, o);
  }
  if (ob.kind == kBall) {
    if (straight) {
      BounceOffStraightSurfaces(model, o);
      AdvanceAfterStraightBounce(model, o);
      // Holding the contact belongs to the final position alone; the predictor pass above leaves
      // it out for straight surfaces.
      HoldStraightContact(model, o);
    }
    if (s.present_arc_tracks) {
      BounceOffArcs(model, o);
      HoldArcContact(model, o);
    }
  }

  // Taken from the net velocity change, so bounces and constraints count. A bounce from -1 to 1
  // within dt = 0.01 gives 200.
  ob.ax = (ob.vx - vxs) / dt;
  ob.ay = (ob.vy - vys) / dt;
  if (running) SetScreenPosition(s, ob);

  if (eng.bodies_current) {
    // Ropes, rods and collisions move other objects too.
    if (s.present_connecting_ropes || s.present_connecting_rods || s.collisions) {
      // The attraction on objects stepped later in this sub-step is computed from these copies, so
      // they must follow each move.
      GatherBodies(model);
    } else {
      eng.bodies.x[o] = ob.x;
      eng.bodies.y[o] = ob.y;
      eng.bodies.c[o] = ob.m;
    }
  }
}

// A slider stuck on its support moves with it while static friction can
// hold it there.
void CarryStuckSlider(Model& model, int i) {
  const ExperimentSettings& s = model.settings;
  S_OBJ& sl = model.objects[i];
  // The support index is checked before use, and a slider whose support is neither plate nor slope
  // is left as it is.
  if (sl.support < 0 || sl.support >= kMaxMovingObjects) return;
  const S_OBJ& sup = model.objects[sl.support];
  if (!IsPlateOrSlope(sup)) return;
  const double dt = model.engine.working_dt;
  sl.ax = sup.ax;
  sl.ay = sup.ay;
  sl.vx = sup.vx;
  sl.vy = sup.vy;
  // With the support's previous velocity copied as well, the averaged step below gives the slider
  // the same displacement as a support moving by that rule.
  sl.vx_prev = sup.vx_prev;
  sl.vy_prev = sup.vy_prev;
  sl.x = sl.x_prev + (sl.vx_prev + sl.vx) * dt * 0.5;
  sl.y = sl.y_prev + (sl.vy_prev + sl.vy) * dt * 0.5;
  ForceRecord& rec = model.forces[i];
  if (sup.kind == kPlate) {
    // A fastened slider sits at a fixed offset from its plate and returns before the friction
    // test, so no acceleration can shake it loose here.
    if (sl.fixed == 1) {
      sl.x = sup.x + sl.fixed_dx;
      sl.y = sup.y + sl.fixed_dy;
    }
    SetScreenPosition(s, sl);
    if (sl.fixed == 1) return;
    // The slider needs the force ax * m to keep up, and friction can add at most limit to fx. With
    // m = 2, ax = 3, fx = 0, fy = -20 and slider_u = 0.2, the limit 4 is below the needed 6 and
    // the contact ends; with slider_u = 0.4 the limit 8 holds it.
    const double need = sl.ax * sl.m;
    const double limit = std::fabs(sl.fy * sup.slider_u);
    if ((need > 0 && sl.fx + limit < need) || (need <= 0 && sl.fx - limit > need)) {
      sl.contact = 0;
    } else {
      rec.friction_state = 2;
    }
  } else {
    SetScreenPosition(s, sl);
    // The two faces of a slope have their own angles; side 0 selects the left one.
    const double deg = sup.side == 0 ? sup.left_deg : sup.right_deg;
    const double angle = deg * kPi / 180.0;
    const EngineGlobals& e = model.engine;
    // Both force sums were zeroed at the start of kernel, so the test uses what this sub-step
    // gathered.
    if (std::fabs(e.block_vertical_force[i]) <=
        std::fabs(e.slope_normal_force[sl.support] * sup.slider_u * std::sin(angle))) {
      rec.friction_state = 2;
    } else {
      sl.contact = 0;
    }
  }
}

bool Finite(const S_OBJ& o) {
  return std::isfinite(o.x) && std::isfinite(o.y) && std::isfinite(o.vx) && std::isfinite(o.vy);
}

// Value of curve-window quantity q (0 t, 1 x, 2 y, 3 |r|, 4 vx, 5 vy, 6 |v|,
// 7 ax, 8 ay, 9 |a|).
double CurveQuantity(int q, const RealTimeSample& v) {
  switch (q) {
    case 0:
      return v.t;
    case 1:
      return v.x;
    case 2:
      return v.y;
    case 3:
      return std::sqrt(v.x * v.x + v.y * v.y);
    case 4:
      return v.vx;
    case 5:
      return v.vy;
    case 6:
      return std::sqrt(v.vx * v.vx + v.vy * v.vy);
    case 7:
      return v.ax;
    case 8:
      return v.ay;
    case 9:
      return std::sqrt(v.ax * v.ax + v.ay * v.ay);
    default:
      return 0;
  }
}

void PlotCurvePoint(const Model& model, EngineHost& host, const RealTimeSample& v, const S_OBJ& o, int xq,
                    int yq) {
  const GRAPH_SET& g = model.graph_set;
  // The window includes t_start but not t_end, so a sample on the border of two adjoining windows
  // belongs to the later one.
  if (!(g.t_start <= v.t && v.t < g.t_end)) return;
  const double xv = CurveQuantity(xq, v), yv = CurveQuantity(yq, v);
  // One scale unit spans 40 pixels from the plot's origin at (30, 226), and y grows upward. With
  // x_origin = 0 and x_scale = 2, a value of 5 lands at 130.
  const double px = (xv - g.x_origin) / g.x_scale * 40 + 30;
  const double py = 226 - (yv - g.y_origin) / g.y_scale * 40;
  // Tested before the cut toward zero (the same test for every value that
  // passes), so that an undefined value is never converted.
  if (!(px > -200 && px < 1200 && py > -200 && py < 1200)) return;
  const int ipx = text::TruncToInt(px), ipy = text::TruncToInt(py);
  // The dot is drawn at half the object's brightness, packed with red in the lowest byte: red 200
  // becomes 100.
  const int color = (o.red / 2) | ((o.green / 2) << 8) | ((o.blue / 2) << 16);
  host.PlotCurveDot(ipx, ipy, color);
}

}  // namespace

int ScreenX(const ExperimentSettings& s, double x) {
  // Adding 0.5 before the cut rounds coordinates of zero or more to the nearest pixel: 10.6
  // becomes 11.
  return text::TruncToInt(s.origin_x + x / s.scale + 0.5);
}
int ScreenY(const ExperimentSettings& s, double y) {
  return text::TruncToInt(s.origin_y - y / s.scale + 0.5);
}
int ScreenRadius(const ExperimentSettings& s, double r) {
  // At least 3 pixels, so that a tiny object or a coarse scale still leaves something to see.
  return std::max(3, text::TruncToInt(r / s.scale + 0.5));
}

// Lists free sliders and balls first, then fastened sliders, then plates and slopes, each group in
// slot order. Slots holding plate, ball, fastened slider give 1, 2, 0. Each pass ends at the first
// empty slot, and entries of order beyond the returned count are not set.
int BuildSteppingOrder(const Model& model, std::array<int, kMaxMovingObjects>& order) {
  int n = 0;
  const auto& obj = model.objects;
  for (int i = 0; i < kMaxMovingObjects && obj[i].kind != 0; ++i) {
    // Fastening is a slider's: a ball is always stepped first, whatever its
    // field holds.
    if (obj[i].kind == kBall || (obj[i].kind == kSlider && obj[i].fixed != 1)) order[n++] = i;
  }
  for (int i = 0; i < kMaxMovingObjects && obj[i].kind != 0; ++i) {
    if (obj[i].kind == kSlider && obj[i].fixed == 1) order[n++] = i;
  }
  for (int i = 0; i < kMaxMovingObjects && obj[i].kind != 0; ++i) {
    if (IsPlateOrSlope(obj[i])) order[n++] = i;
  }
  return n;
}

int kernel(Model& model) {
  EngineGlobals& eng = model.engine;
  const ExperimentSettings& s = model.settings;
  eng.working_dt = s.dt;
  eng.light_speed_reached = 0;
  // movin takes the switches once for its whole tick and marks them as taken; a direct call to
  // kernel takes them here.
  if (!eng.switches_taken) TakeElementSwitches(model);
  const bool running = eng.engine_running != 0;
  const int count = model.MovingObjectCount();
  // Every object is cleared before the first is stepped, because sums such as the slope forces are
  // read through the support's index by another object, and a later clearing would wipe them.
  for (int i = 0; i < count; ++i) {
    ClearForceRecord(model.forces[i]);
    eng.slope_normal_force[i] = 0;
    eng.slope_friction_force[i] = 0;
    eng.block_vertical_force[i] = 0;
    eng.coulomb_ready[i] = 0;
  }
  std::array<int, kMaxMovingObjects> order;
  const int steps = BuildSteppingOrder(model, order);
  // The plates and slopes a ball can touch with its straight-contact
  // routines, listed once: no object changes its kind within a sub-step.
  eng.face_count = 0;
  for (int i = 0; i < count; ++i)
    if (IsPlateOrSlope(model.objects[i])) eng.face_objects[eng.face_count++] = i;

  // The link routines keep what the sub-step does not change
  // (EngineGlobals::links); the wound lengths once the winding is settled.
  EngineGlobals::LinkScratch& kept = eng.links;
  kept.active = 1;
  kept.gaps_taken.fill(0);
  TakeLinkLists(model);
  if (s.present_hanging_strings) {
    const auto active = [&](int k) { return text::TruncToInt(model.hanging_strings.rec[k].active) != 0; };
    // The winding of all strings is brought up to date before any nail angle is computed. Both
    // loops end at the first inactive string.
    for (int k = 0; k < kMaxElements && active(k); ++k) UpdateStringWraps(model, k);
    for (int k = 0; k < kMaxElements && active(k); ++k) ComputeStringNailAngles(model, k, 1);
  }
  // Reset only now, so that no wound length taken before the winding was updated stays in use.
  kept.wound_taken.fill(0);

  if (s.mutual_gravitation) {
    GatherBodies(model);
    eng.bodies_current = 1;
  }
  for (int n = 0; n < steps; ++n) StepObject(model, order[n], count);
  // Outside the sub-step the lists may go stale: the routines take them anew.
  eng.face_count = -1;
  eng.bodies_current = 0;

  const double dt = eng.working_dt;
  for (int i = 0; i < count; ++i) {
    S_OBJ& o = model.objects[i];
    // Plates and slopes are stepped after the sliders, so a slider is matched again to its
    // support's final motion; contact -1 is left out.
    if (o.kind != kSlider || o.contact == -1) continue;
    deal_mukuai_sudu(model, i, 1);
    deal_mukuai_positoin(model, i, 1);
    if (running) SetScreenPosition(s, o);
  }
  for (int i = 0; i < count; ++i) {
    S_OBJ& o = model.objects[i];
    // Replaces the value from StepObject, since stepping other objects may have changed this one's
    // velocity afterwards.
    o.ax = (o.vx - o.vx_prev) / dt;
    o.ay = (o.vy - o.vy_prev) / dt;
  }
  ji_suan_jing_ding(model);
  kept.active = 0;
  if (running) {
    // Comes after all stepping, because the slider copies the support's finished state.
    for (int i = 0; i < count; ++i) {
      if (model.objects[i].kind == kSlider && model.objects[i].contact == 1) CarryStuckSlider(model, i);
    }
    for (int i = 0; i < count; ++i) {
      S_OBJ& o = model.objects[i];
      // A disabled object is stepped with the others, then put back at its initial state with zero
      // acceleration.
      if (o.enable != 0) continue;
      o.x = o.x0;
      o.y = o.y0;
      o.vx = o.vx0;
      o.vy = o.vy0;
      o.ax = o.ay = 0;
    }
  }
  return 0;
}

int movin(Model& model, EngineHost& host) {
  EngineGlobals& eng = model.engine;
  ExperimentSettings& s = model.settings;
  eng.working_dt = s.dt;
  const double dt = eng.working_dt;
  int curve_x = model.graph_set.x_quantity, curve_y = model.graph_set.y_quantity;
  // An open curve window chooses the plotted quantities itself; otherwise the stored graph
  // settings apply.
  if (host.curve_window_open == 1) host.CurveQuantities(curve_x, curve_y);
  std::array<int, kMaxMovingObjects> old_x, old_y;
  TakeElementSwitches(model);
  eng.switches_taken = 1;
  // Whichever way the tick ends, a later sub-step takes the switches itself.
  struct Untake {
    EngineGlobals& e;
    ~Untake() { e.switches_taken = 0; }
  } untake{eng};

  for (int k = 0; k < s.substeps; ++k) {
    s.t += dt;
    // Repeated addition of dt is inexact, so the times are compared within a thousandth of a step:
    // 0.00001 for dt = 0.01. A next_pause of zero or less means no pause.
    const bool pause = std::fabs(s.t - eng.next_pause) < dt * 0.001 && eng.next_pause > 0;
    // Only the objects in use draw a trail from where they were.
    const int live = model.MovingObjectCount();
    for (int i = 0; i < live; ++i) {
      // Read before kernel overwrites the screen positions, as the trail runs from the old point
      // to the new one.
      old_x[i] = model.objects[i].screen_x;
      old_y[i] = model.objects[i].screen_y;
    }
    kernel(model);
    if (eng.light_speed_reached) return kMovinLightSpeed;
    const bool running = eng.engine_running != 0;
    const bool last = k == s.substeps - 1;
    for (int i = 0; i < kMaxMovingObjects && model.objects[i].kind != 0; ++i) {
      S_OBJ& o = model.objects[i];
      if (o.trail != 0 && o.visible != 0) {
        host.DrawTrailSegment(old_x[i], old_y[i], o.screen_x, o.screen_y, o.color, s.line_width);
      }
      // An undefined coordinate makes both comparisons false and passes this test, which is why
      // Finite follows.
      if (std::fabs(s.origin_x + o.x / s.scale + 0.5) > kRangeLimit ||
          std::fabs(s.origin_y - o.y / s.scale + 0.5) > kRangeLimit) {
        return kMovinOutOfRange;
      }
      if (!Finite(o)) return kMovinNotFinite;
      const bool strobe_due = o.strobe != 0 && std::fabs(s.t - o.strobe_next) < dt * 0.001;
      // Readings and curve points are produced only on the tick's last sub-step, at a strobe time
      // or at a pause.
      if (last || strobe_due || pause) {
        RealTimeSample v{s.t, o.x, o.y, o.vx, o.vy, o.ax, o.ay};
        if (running) {
          v.ax = (o.vx - o.vx_prev) / dt;
          v.ay = (o.vy - o.vy_prev) / dt;
        }
        if (i == s.output_object) host.ShowRealTimeData(v, RealTimeTexts(v, s.digits));
        if (host.curve_window_open == 1 && o.on_curve == 1)
          PlotCurvePoint(model, host, v, o, curve_x, curve_y);
      }
      o.ax_est = (o.vx - o.vx_prev) / dt;
      o.ay_est = (o.vy - o.vy_prev) / dt;
      // The previous state moves forward only after the accelerations above have used it; done
      // earlier, they would all come out as zero.
      o.vx_prev = o.vx;
      o.vy_prev = o.vy;
      o.x_prev = o.x;
      o.y_prev = o.y;
    }
    // Checked once all objects are drawn and updated. The remaining sub-steps of the tick are
    // dropped, and the next pause is set one pause_time later.
    if (pause) {
      eng.next_pause += s.pause_time;
      return kMovinPause;
    }
  }
  return kMovinDone;
}

}  // namespace mech
