// The mechanics tick as it stood before the work on its speed: the
// integrator, the field and body forces and the tick driver, kept verbatim
// (their scratch state moved beside them) so that every benchmark of the
// tick can be read as a ratio to this one, measured in the same run. The
// contact, block and link routines are the product's own: this code calls
// them outside the product's sub-step, where they take their plain paths.
#include "bench/reference/tick_reference.h"

#include <algorithm>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "mechanics/model/constraints.h"
#include "mechanics/model/run_control.h"
#include "platform/sys/interaction.h"
#include "platform/sys/tr.h"
#include "platform/text/number.h"

namespace mech::reference {
namespace {

// The engine fields this code used, now kept here.
struct Scratch {
  std::array<int, 20> element_count{};
  std::array<std::array<uint8_t, 20>, 20> element_enabled{};
  struct PointSources {
    std::array<double, 20> x{}, y{}, c{};
    int n = 0;
  };
  PointSources centres, charges;
  std::array<uint8_t, kMaxMovingObjects> coulomb_ready{};
  std::array<double, kMaxMovingObjects> coulomb_fx{}, coulomb_fy{};
};

Scratch& Engine(const Model&) {
  static thread_local Scratch scratch;
  return scratch;
}

double ForceDirectionAngle(double ux, double uy, double threshold, bool mirror_below_threshold);
int ScreenX(const ExperimentSettings& s, double x);
int ScreenY(const ExperimentSettings& s, double y);

enum MovinResult : int {
  kMovinDone = 0,
  kMovinOutOfRange = 2,
  kMovinPause = 3,
  kMovinNotFinite = 4,
  kMovinLightSpeed = 5,
};

constexpr double kPi = 3.141592653589793;

// Walks the used slots of an element table and calls fn for those whose
// registry record is enabled (as taken at the start of the sub-step).
template <class R, class Fn>
void ForEachEnabled(const Model& model, const ElementTable<R>& table, Fn&& fn) {
  const int kind = ElementFields<R>::kKind;
  const Scratch& e = Engine(model);
  for (int slot = 0; slot < e.element_count[kind]; ++slot) {
    if (e.element_enabled[kind][slot]) fn(slot, table.rec[slot]);
  }
}

bool InRect(double x, double y, double left, double bottom, double right, double top) {
  return left <= x && x <= right && bottom <= y && y <= top;
}

// Adds coefficient / d² / divisor along (dx, dy) (towards the other body
// for a positive coefficient); nothing closer than min_distance.
void AddInverseSquare(double& fx, double& fy, double dx, double dy, double min_distance, double coefficient,
                      double divisor) {
  const double d = std::sqrt(dx * dx + dy * dy);
  if (d < min_distance) return;
  // f·dx/d with f = coefficient / d² / divisor, one division for all.
  const double scale = coefficient / (d * d * d * divisor);
  fx += scale * dx;
  fy += scale * dy;
}

// The mutual Coulomb force on every moving object for the current sub-step.
// It depends only on the positions at the start of the sub-step, so each
// pair is evaluated once and acts on its two objects equally and oppositely.
// Objects closer than 1e-20 (an object and itself among them) do not act.
void SumMutualCoulomb(Model& model) {
  Scratch& e = Engine(model);
  const double kc = model.settings.k, eps = model.settings.epsilon_r;
  const int count = model.MovingObjectCount();
  for (int i = 0; i < count; ++i) e.coulomb_fx[i] = e.coulomb_fy[i] = 0;
  for (int i = 0; i < count; ++i) {
    const S_OBJ& a = model.objects[i];
    for (int j = i + 1; j < count; ++j) {
      const S_OBJ& b = model.objects[j];
      double fx = 0, fy = 0;
      AddInverseSquare(fx, fy, b.x_prev - a.x_prev, b.y_prev - a.y_prev, 1e-20, -kc * a.q * b.q, eps);
      e.coulomb_fx[i] += fx;
      e.coulomb_fy[i] += fy;
      e.coulomb_fx[j] -= fx;
      e.coulomb_fy[j] -= fy;
    }
    e.coulomb_ready[i] = 1;
  }
}

// Σ c_j·(x_j − xi, y_j − yi) / d_j³ over the sources at a distance
// d_j ≥ min_distance from (xi, yi); nearer ones add nothing. Two sources at
// a time where the processor has paired doubles.
void SumInverseSquare(const Scratch::PointSources& s, double xi, double yi, double min_distance,
                      double& sum_x, double& sum_y) {
  int j = 0;
  double sx = 0, sy = 0;
#if defined(__SSE2__)
  const __m128d vxi = _mm_set1_pd(xi), vyi = _mm_set1_pd(yi), vmin = _mm_set1_pd(min_distance);
  __m128d ax = _mm_setzero_pd(), ay = _mm_setzero_pd();
  for (; j + 2 <= s.n; j += 2) {
    const __m128d dx = _mm_sub_pd(_mm_loadu_pd(&s.x[j]), vxi);
    const __m128d dy = _mm_sub_pd(_mm_loadu_pd(&s.y[j]), vyi);
    const __m128d d2 = _mm_add_pd(_mm_mul_pd(dx, dx), _mm_mul_pd(dy, dy));
    const __m128d d = _mm_sqrt_pd(d2);
    // A source below the threshold is masked to 0 whatever its quotient.
    const __m128d keep = _mm_cmpge_pd(d, vmin);
    const __m128d scale = _mm_and_pd(keep, _mm_div_pd(_mm_loadu_pd(&s.c[j]), _mm_mul_pd(d2, d)));
    ax = _mm_add_pd(ax, _mm_mul_pd(scale, dx));
    ay = _mm_add_pd(ay, _mm_mul_pd(scale, dy));
  }
  double lanes[2];
  _mm_storeu_pd(lanes, ax);
  sx = lanes[0] + lanes[1];
  _mm_storeu_pd(lanes, ay);
  sy = lanes[0] + lanes[1];
#endif
  for (; j < s.n; ++j) {
    const double dx = s.x[j] - xi, dy = s.y[j] - yi;
    const double d2 = dx * dx + dy * dy;
    const double d = std::sqrt(d2);
    if (!(d >= min_distance)) continue;
    const double scale = s.c[j] / (d2 * d);
    sx += scale * dx;
    sy += scale * dy;
  }
  sum_x += sx;
  sum_y += sy;
}

// Whether a spring of action type `type` acts at extension e (l - d).
bool SpringActs(double e, double type) {
  if (std::fabs(e) < 1e-24) return false;
  if (type == 1.0) return e < 0;
  if (type == 2.0) return e > 0;
  return true;
}

// Direction of a resistance: the cosine and sine of the direction angle of
// (ux, uy), and whether each axis takes a part (an angle within 1e-7 of an
// axis leaves the component across it out).
struct DragAxes {
  double cos = 0, sin = 0;
  bool use_x = true, use_y = true;
};
DragAxes DragDirection(double ux, double uy) {
  const double theta = ForceDirectionAngle(ux, uy, 1e-60, false);
  const double a = std::fabs(theta);
  DragAxes d;
  d.cos = std::cos(theta);
  d.sin = std::sin(theta);
  d.use_y = !(std::fabs(a - 3.1415926) < 1e-7 || a < 1e-7);
  d.use_x = !(std::fabs(a - 1.5707963) < 1e-7 || std::fabs(a - 4.7123889) < 1e-7);
  return d;
}

// A spring's span component beyond 1e70 counts as 0.
double LimitSpan(double d) { return d > 1e70 ? 0 : d; }

// Hooke force of a spring whose far end lies at -(dx, dy) from the object:
// (l - d)·k along (dx, dy), added to the object's sums and written to the
// spring's force entry (rx, ry) when the spring acts.
void AddSpringForce(S_OBJ& o, double dx, double dy, double l, double k, double type, double angle_threshold,
                    double& rx, double& ry) {
  dx = LimitSpan(dx);
  dy = LimitSpan(dy);
  const double e = l - std::sqrt(dx * dx + dy * dy);
  if (!SpringActs(e, type)) return;
  const double theta = ForceDirectionAngle(dx, dy, angle_threshold, true);
  const double f = e * k;
  rx = f * std::cos(theta);
  ry = f * std::sin(theta);
  o.fx += rx;
  o.fy += ry;
}

void TakeElementSwitches(Model& model) {
  static_assert(kMaxElements <= 20);
  Scratch& e = Engine(model);
  for (ElementTableBase* table : model.ElementTablesInFileOrder()) {
    const int kind = table->Kind();
    const int count = table->Count();
    e.element_count[kind] = count;
    for (int slot = 0; slot < count; ++slot)
      e.element_enabled[kind][slot] = model.ElementEnabled(kind, slot) ? 1 : 0;
  }
  auto take = [&model](const auto& table, Scratch::PointSources& to, auto value) {
    to.n = 0;
    ForEachEnabled(model, table, [&](int, const auto& r) {
      to.x[to.n] = r.x;
      to.y[to.n] = r.y;
      to.c[to.n] = value(r);
      ++to.n;
    });
  };
  take(model.gravitation_centres, e.centres, [](const GravitationCentre& r) { return r.m; });
  take(model.point_charges, e.charges, [](const PointCharge& r) { return r.q; });
}

int OtherEnd(double object1, double object2, int i) {
  const double index = i;
  double other;
  if (object1 == index) {
    other = object2;
  } else if (object2 == index) {
    other = object1;
  } else {
    return -1;
  }
  return other >= 0 && other < kMaxMovingObjects ? static_cast<int>(other) : -1;
}

double ForceDirectionAngle(double ux, double uy, double threshold, bool mirror_below_threshold) {
  const double len = std::sqrt(ux * ux + uy * uy);
  double theta = 0.0;
  if (len >= threshold) {
    theta = std::asin(uy / len);
  } else if (!mirror_below_threshold) {
    return 0.0;
  }
  if (ux < 0) theta = kPi - theta;
  return theta;
}

int ApplyDampingMedia(Model& model, int i) {
  S_OBJ& o = model.objects[i];
  const double vx0 = o.vx, vy0 = o.vy;
  const double dt = model.engine.working_dt;
  const Scratch& sw = Engine(model);
  const double volume = 4.0 / 3.0 * kPi * o.r * o.r * o.r;
  // Speed and direction of the motion, taken again only when a stop test
  // has changed the velocity.
  double seen_vx = 0, seen_vy = 0, v = -1;
  DragAxes along{};
  for (int slot = 0; slot < sw.element_count[kDampingMedium]; ++slot) {
    if (!sw.element_enabled[kDampingMedium][slot]) continue;
    const DampingMedium& d = model.damping_media.rec[slot];
    if (!InRect(o.x, o.y, d.left, d.bottom, d.right, d.top)) continue;
    if (v < 0 || seen_vx != o.vx || seen_vy != o.vy) {
      seen_vx = o.vx;
      seen_vy = o.vy;
      v = std::sqrt(o.vx * o.vx + o.vy * o.vy);
      along = DragDirection(o.vx, o.vy);
    }
    const double factor = d.type == 1.0 ? o.m : d.type == 2.0 ? volume : 1.0;
    if (v < 1e-20) {
      // At rest: a velocity-dependent resistance is nothing; a constant one
      // (K = 0) holds back the applied force like static friction.
      if (d.k != 0) return 0;
      const double r = -d.n * factor;
      const DragAxes against = DragDirection(o.fx, o.fy);
      auto toward_zero = [](double f, bool applies, double by) {
        if (f == 0 || !applies) return f;
        const double mag = std::fmax(0.0, std::fabs(f) - std::fabs(by));
        return f > 0 ? mag : -mag;
      };
      o.fx = toward_zero(o.fx, against.use_x, r * against.cos);
      o.fy = toward_zero(o.fy, against.use_y, r * against.sin);
      return 0;
    }
    const double vk = d.k == 1 ? v : d.k == 2 ? v * v : std::pow(v, d.k);
    const double r = -d.n * factor * vk;
    if (along.use_y) o.fy += r * along.sin;
    if (along.use_x) o.fx += r * along.cos;
    if (((o.fx / o.m) * dt + vx0) * vx0 < -1e-100 && ((o.fy / o.m) * dt + vy0) * vy0 < -1e-100) {
      o.fy = 0;
      o.vy = 0;
      model.engine.stop_flag = 1;
    }
  }
  return 0;
}

// The sums below gather into locals and add to the object once: added to
// the object one term at a time they would go through memory on every term
// (the tables and the objects are doubles the compiler must assume shared).

int ApplyGravitationCentres(Model& model, int i) {
  S_OBJ& o = model.objects[i];
  double sx = 0, sy = 0;
  SumInverseSquare(Engine(model).centres, o.x, o.y, 1e-10, sx, sy);
  const double factor = model.settings.G * o.m;
  o.fx += factor * sx;
  o.fy += factor * sy;
  return 0;
}

int ApplyMutualGravitation(Model& model, int i) {
  S_OBJ& o = model.objects[i];
  const double G = model.settings.G, m = o.m, x = o.x, y = o.y;
  double fx = 0, fy = 0;
  for (int j = 0; j < kMaxMovingObjects && model.objects[j].kind != 0; ++j) {
    if (j == i) continue;
    const S_OBJ& other = model.objects[j];
    AddInverseSquare(fx, fy, other.x - x, other.y - y, 1e-10, G * m * other.m, 1.0);
  }
  o.fx += fx;
  o.fy += fy;
  return 0;
}

int ApplyPointCharges(Model& model, int i) {
  S_OBJ& o = model.objects[i];
  double sx = 0, sy = 0;
  SumInverseSquare(Engine(model).charges, o.x, o.y, 1e-20, sx, sy);
  // Like charges repel: the force points away from the source.
  const double factor = -model.settings.k * o.q / model.settings.epsilon_r;
  o.fx += factor * sx;
  o.fy += factor * sy;
  return 0;
}

int ApplyMutualCoulomb(Model& model, int i) {
  S_OBJ& o = model.objects[i];
  Scratch& e = Engine(model);
  if (!e.coulomb_ready[i]) SumMutualCoulomb(model);
  o.fx += e.coulomb_fx[i];
  o.fy += e.coulomb_fy[i];
  return 0;
}

int ApplyElectricFields(Model& model, int i) {
  S_OBJ& o = model.objects[i];
  const double q = o.q, x = o.x, y = o.y;
  double fx = 0, fy = 0;
  ForEachEnabled(model, model.electric_fields, [&](int, const ElectricField& e) {
    if (!InRect(x, y, e.left, e.bottom, e.right, e.top)) return;
    fx += q * e.e * std::cos(e.deg);
    fy += q * e.e * std::sin(e.deg);
  });
  o.fx += fx;
  o.fy += fy;
  return 0;
}

int ApplyMagneticFields(Model& model, int i) {
  S_OBJ& o = model.objects[i];
  const double v = std::sqrt(o.vx * o.vx + o.vy * o.vy);
  if (v < 1e-80) return 0;
  const double q = o.q, x = o.x, y = o.y;
  double s = 0;
  ForEachEnabled(model, model.magnetic_fields, [&](int, const MagneticField& b) {
    const double shape = std::fabs(b.shape);
    bool holds = false;
    if (shape > 5) {
      const double cx = (b.left + b.right) / 2, cy = (b.bottom + b.top) / 2;
      const double radius = (b.right - b.left) / 2;
      const double dx = x - cx, dy = y - cy;
      holds = std::sqrt(dx * dx + dy * dy) < radius;
    } else if (shape < 5) {
      holds = InRect(x, y, b.left, b.bottom, b.right, b.top);
    }
    // The sign of the code is the field's sense; a code of 0 has none.
    const double sense = b.shape > 0 ? 1.0 : b.shape < 0 ? -1.0 : 0.0;
    if (holds) s -= q * sense * b.b * v;
  });
  o.fx -= s * o.vy / v;
  o.fy += s * o.vx / v;
  return 0;
}

int ApplyRelativisticMass(Model& model, int i) {
  S_OBJ& o = model.objects[i];
  const double c = model.settings.c;
  const double v = std::sqrt(o.vx * o.vx + o.vy * o.vy);
  if (!(v < c)) {
    model.engine.light_speed_reached = 1;
    return 0;
  }
  o.m = o.m0 / std::sqrt(1 - v * v / (c * c));
  return 0;
}

int ApplyHangingSprings(Model& model, int i) {
  S_OBJ& o = model.objects[i];
  ForceRecord& record = model.forces[i];
  const double index = static_cast<double>(i);
  ForEachEnabled(model, model.hanging_springs, [&](int slot, const HangingSpring& s) {
    if (s.object != index) return;
    // Nothing acts on an object within its own radius of the fixed end.
    const double dx = LimitSpan(o.x - s.x), dy = LimitSpan(o.y - s.y);
    if (!(std::sqrt(dx * dx + dy * dy) > o.r)) return;
    AddSpringForce(o, dx, dy, s.l, s.k, s.type, 1e-24, record.hanging_spring_x[slot],
                   record.hanging_spring_y[slot]);
  });
  return 0;
}

int ApplyConnectingSprings(Model& model, int i) {
  S_OBJ& o = model.objects[i];
  ForceRecord& record = model.forces[i];
  ForEachEnabled(model, model.connecting_springs, [&](int slot, const ConnectingSpring& s) {
    const int other_index = OtherEnd(s.object1, s.object2, i);
    if (other_index < 0) return;
    const S_OBJ& other = model.objects[other_index];
    AddSpringForce(o, o.x - other.x, o.y - other.y, s.l, s.k, s.type, 1e-18, record.connecting_spring_x[slot],
                   record.connecting_spring_y[slot]);
  });
  return 0;
}

constexpr double kRangeLimit = 30000;

bool IsBallOrSlider(const S_OBJ& o) { return o.kind == kBall || o.kind == kSlider; }
bool IsPlateOrSlope(const S_OBJ& o) { return o.kind == kPlate || o.kind == kSlope; }

// The clearing at the start of a sub-step. The friction vector, its angle and
// the tension angles keep their values: the drawing reads them between
// sub-steps where no routine wrote them.
void ClearForceRecord(ForceRecord& f) {
  const Vec2 friction = f.friction;
  const double friction_angle = f.friction_angle;
  const double tension_angle[2] = {f.tension[0].angle, f.tension[1].angle};
  f = ForceRecord{};
  f.friction = friction;
  f.friction_angle = friction_angle;
  f.tension[0].angle = tension_angle[0];
  f.tension[1].angle = tension_angle[1];
}

// The forces on object o at its current state (one evaluation of the step).
// `record_fields` keeps what the electric and magnetic routines added.
void EvaluateForces(Model& model, int o, bool record_fields) {
  const ExperimentSettings& s = model.settings;
  S_OBJ& ob = model.objects[o];
  ForceRecord& rec = model.forces[o];
  ob.m = ob.m0;
  ob.fx = ob.apply_fx;
  ob.fy = ob.apply_fy;
  if (s.use_gravity) ob.fy -= ob.m * s.g;
  rec.own = {ob.fx, ob.fy};
  if (IsBallOrSlider(ob)) {
    if (s.present_gravitation_centres) ApplyGravitationCentres(model, o);
    if (s.mutual_gravitation) ApplyMutualGravitation(model, o);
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
    rec.own = {ob.fx, ob.fy};
    if (ob.kind == kBall) {
      if (s.present_arc_tracks) {
        FindArcContact(model, o);
        ApplyArcContactForces(model, o);
      }
      FindStraightContact(model, o);
      ApplyStraightContactForces(model, o);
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
  const EngineGlobals& e = model.engine;
  const ExperimentSettings& s = model.settings;
  return (e.arc_contact_on == 1 && s.present_arc_tracks) ||
         (e.track_contact_kind == 1 && s.present_straight_tracks);
}

// Ball o is tied by a connecting rope to another ball.
bool TiedToBallByRope(const Model& model, int o) {
  const ElementTable<ConnectingRope>& ropes = model.connecting_ropes;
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

  eng.stop_flag = 0;
  // A ball's contact is found anew in each evaluation; anything else must
  // not inherit the contact of the ball stepped before it.
  eng.track_contact_kind = 0;
  eng.arc_contact_on = 0;
  bool stopped = false;
  const double xs = ob.x, ys = ob.y, vxs = ob.vx, vys = ob.vy;

  EvaluateForces(model, o, true);
  const double anx = ob.fx / ob.m, any = ob.fy / ob.m;
  ob.ax = anx;
  ob.ay = any;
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
    ConstrainStraightContactVelocity(model, o);
  }
  if (IsPlateOrSlope(ob)) ob.vy = 0;

  const bool stuck_slider = ob.kind == kSlider && ob.contact == 1;
  if (!stuck_slider) {
    deal_mukuai_sudu(model, o, 1);
    if (OnTrack(model)) {
      ob.x += ob.vx * dt;
      ob.y += ob.vy * dt;
    } else {
      ob.x += (ob.vx_prev + ob.vx) * dt * 0.5;
      ob.y += (ob.vy_prev + ob.vy) * dt * 0.5;
    }
    if (IsBallOrSlider(ob)) {
      if (s.present_hanging_strings) ConstrainHangingStringPosition(model, o);
      if (s.present_hanging_rods) ConstrainHangingRodPosition(model, o);
    }
    if (ob.kind == kBall) {
      BounceOffStraightSurfaces(model, o);
      AdvanceAfterStraightBounce(model, o);
      if (s.present_arc_tracks) {
        BounceOffArcs(model, o);
        HoldArcContact(model, o);
      }
    }
    ob.m = ob.m0;
    if (!running) {
      ob.x = ob.x0;
      ob.y = ob.y0;
      ob.vx = ob.vx0;
      ob.vy = ob.vy0;
    }
    EvaluateForces(model, o, false);
    const double acx = ob.fx / ob.m, acy = ob.fy / ob.m;
    ob.x = xs;
    ob.y = ys;
    ob.vx = vxs;
    ob.vy = vys;
    ob.ax = (anx + acx) / 2;
    ob.ay = (any + acy) / 2;
    ob.vx += ob.ax * dt;
    ob.vy += ob.ay * dt;
    if (eng.stop_flag == 1 || stopped) ob.vx = ob.vy = 0;
  }

  if (IsBallOrSlider(ob)) {
    if (s.present_hanging_strings) ConstrainHangingStringVelocity(model, o);
    if (s.present_hanging_rods) ConstrainHangingRodVelocity(model, o);
    if (s.present_connecting_ropes) ConstrainConnectingRopeVelocity(model, o);
    if (s.present_connecting_rods) ConstrainConnectingRodVelocity(model, o);
    if (s.collisions) CollideBlocksOnPlate(model, o);
  }
  if (ob.kind == kBall) {
    CollideWithNails(model, o);
    if (s.collisions) {
      for (int j = 0; j < count; ++j) {
        const S_OBJ& other = model.objects[j];
        if (j == o || other.kind != kBall) continue;
        const double reach = other.r + ob.r;
        const double dx = other.x - ob.x, dy = other.y - ob.y;
        if (std::fabs(dx) <= reach && std::fabs(dy) <= reach && dx * dx + dy * dy <= reach * reach) {
          SeparateBalls(model, o, j);
        }
      }
    }
    if (s.present_arc_tracks) ConstrainArcContactVelocity(model, o);
    ConstrainStraightContactVelocity(model, o);
  }

  if (IsPlateOrSlope(ob)) ob.vy = 0;
  deal_mukuai_sudu(model, o, 1);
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
    BounceOffStraightSurfaces(model, o);
    AdvanceAfterStraightBounce(model, o);
    HoldStraightContact(model, o);
    if (s.present_arc_tracks) {
      BounceOffArcs(model, o);
      HoldArcContact(model, o);
    }
  }

  ob.ax = (ob.vx - vxs) / dt;
  ob.ay = (ob.vy - vys) / dt;
  if (running) SetScreenPosition(s, ob);
}

// A slider stuck on its support moves with it while static friction can
// hold it there.
void CarryStuckSlider(Model& model, int i) {
  const ExperimentSettings& s = model.settings;
  S_OBJ& sl = model.objects[i];
  if (sl.support < 0 || sl.support >= kMaxMovingObjects) return;
  const S_OBJ& sup = model.objects[sl.support];
  if (!IsPlateOrSlope(sup)) return;
  const double dt = model.engine.working_dt;
  sl.ax = sup.ax;
  sl.ay = sup.ay;
  sl.vx = sup.vx;
  sl.vy = sup.vy;
  sl.vx_prev = sup.vx_prev;
  sl.vy_prev = sup.vy_prev;
  sl.x = sl.x_prev + (sl.vx_prev + sl.vx) * dt * 0.5;
  sl.y = sl.y_prev + (sl.vy_prev + sl.vy) * dt * 0.5;
  ForceRecord& rec = model.forces[i];
  if (sup.kind == kPlate) {
    if (sl.fixed == 1) {
      sl.x = sup.x + sl.fixed_dx;
      sl.y = sup.y + sl.fixed_dy;
    }
    SetScreenPosition(s, sl);
    if (sl.fixed == 1) return;
    const double need = sl.ax * sl.m;
    const double limit = std::fabs(sl.fy * sup.slider_u);
    if ((need > 0 && sl.fx + limit < need) || (need <= 0 && sl.fx - limit > need)) {
      sl.contact = 0;
    } else {
      rec.friction_state = 2;
    }
  } else {
    SetScreenPosition(s, sl);
    const double deg = sup.side == 0 ? sup.left_deg : sup.right_deg;
    const double angle = deg * kPi / 180.0;
    const EngineGlobals& e = model.engine;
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
  if (!(g.t_start <= v.t && v.t < g.t_end)) return;
  const double xv = CurveQuantity(xq, v), yv = CurveQuantity(yq, v);
  const double px = (xv - g.x_origin) / g.x_scale * 40 + 30;
  const double py = 226 - (yv - g.y_origin) / g.y_scale * 40;
  // Tested before the cut toward zero (the same test for every value that
  // passes), so that an undefined value is never converted.
  if (!(px > -200 && px < 1200 && py > -200 && py < 1200)) return;
  const int ipx = text::TruncToInt(px), ipy = text::TruncToInt(py);
  const int color = (o.red / 2) | ((o.green / 2) << 8) | ((o.blue / 2) << 16);
  host.PlotCurveDot(ipx, ipy, color);
}

int ScreenX(const ExperimentSettings& s, double x) {
  return text::TruncToInt(s.origin_x + x / s.scale + 0.5);
}
int ScreenY(const ExperimentSettings& s, double y) {
  return text::TruncToInt(s.origin_y - y / s.scale + 0.5);
}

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
  TakeElementSwitches(model);
  const bool running = eng.engine_running != 0;
  const int count = model.MovingObjectCount();
  for (int i = 0; i < count; ++i) {
    ClearForceRecord(model.forces[i]);
    eng.slope_normal_force[i] = 0;
    eng.slope_friction_force[i] = 0;
    eng.block_vertical_force[i] = 0;
    Engine(model).coulomb_ready[i] = 0;
  }
  std::array<int, kMaxMovingObjects> order;
  const int steps = BuildSteppingOrder(model, order);
  // The plates and slopes a ball can touch with its straight-contact
  // routines, listed once: no object changes its kind within a sub-step.
  eng.face_count = 0;
  for (int i = 0; i < count; ++i)
    if (IsPlateOrSlope(model.objects[i])) eng.face_objects[eng.face_count++] = i;

  if (s.present_hanging_strings) {
    const auto active = [&](int k) { return text::TruncToInt(model.hanging_strings.rec[k].active) != 0; };
    for (int k = 0; k < kMaxElements && active(k); ++k) UpdateStringWraps(model, k);
    for (int k = 0; k < kMaxElements && active(k); ++k) ComputeStringNailAngles(model, k, 1);
  }

  for (int n = 0; n < steps; ++n) StepObject(model, order[n], count);
  // Outside the sub-step the list may go stale: the routines scan again.
  eng.face_count = -1;

  const double dt = eng.working_dt;
  for (int i = 0; i < count; ++i) {
    S_OBJ& o = model.objects[i];
    if (o.kind != kSlider || o.contact == -1) continue;
    deal_mukuai_sudu(model, i, 1);
    deal_mukuai_positoin(model, i, 1);
    if (running) SetScreenPosition(s, o);
  }
  for (int i = 0; i < count; ++i) {
    S_OBJ& o = model.objects[i];
    o.ax = (o.vx - o.vx_prev) / dt;
    o.ay = (o.vy - o.vy_prev) / dt;
  }
  ji_suan_jing_ding(model);
  if (running) {
    for (int i = 0; i < count; ++i) {
      if (model.objects[i].kind == kSlider && model.objects[i].contact == 1) CarryStuckSlider(model, i);
    }
    for (int i = 0; i < count; ++i) {
      S_OBJ& o = model.objects[i];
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
  if (host.curve_window_open == 1) host.CurveQuantities(curve_x, curve_y);
  std::array<int, kMaxMovingObjects> old_x, old_y;

  for (int k = 0; k < s.substeps; ++k) {
    s.t += dt;
    const bool pause = std::fabs(s.t - eng.next_pause) < dt * 0.001 && eng.next_pause > 0;
    for (int i = 0; i < kMaxMovingObjects; ++i) {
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
      if (std::fabs(s.origin_x + o.x / s.scale + 0.5) > kRangeLimit ||
          std::fabs(s.origin_y - o.y / s.scale + 0.5) > kRangeLimit) {
        return kMovinOutOfRange;
      }
      if (!Finite(o)) return kMovinNotFinite;
      const bool strobe_due = o.strobe != 0 && std::fabs(s.t - o.strobe_next) < dt * 0.001;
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
      o.vx_prev = o.vx;
      o.vy_prev = o.vy;
      o.x_prev = o.x;
      o.y_prev = o.y;
    }
    if (pause) {
      eng.next_pause += s.pause_time;
      return kMovinPause;
    }
  }
  return kMovinDone;
}

// The run this tick advanced is still the current one: nothing inside the
// tick stopped it (the design state) or started it again (an event program).
bool SameRun(const Model& model, int serial) {
  return model.engine.snapshot_held == 1 && model.engine.run_serial == serial;
}

// Ends the run from the tick: the status text, then the stop command, then
// (for a state that is no physics any more) a message the user must see.
void StopFromTick(Model& model, EngineHost& host, const std::string& status, const std::string& message) {
  model.engine.engine_running = 0;
  host.SetStatusText(status);
  SpeedButton2Click(model, host);
  if (!message.empty()) sys::Ui().MessageBox(message, "提示", sys::Buttons::Ok);
}

// The tick driver (Timing).
void Tick(Model& model, EngineHost& host) {
  EngineGlobals& eng = model.engine;
  if (eng.engine_running == 0) return;
  const int serial = eng.run_serial;
  const int result = movin(model, host);
  host.jisuan_du_liang();

  ProgramError error;
  if (host.exec_cx(0, error) == 0) {
    if (error.code == 100) {
      eng.tick_enabled = 0;
      sys::Ui().MessageBox(sys::Tr(15, "请先保存,当前的实验。"), "提示", sys::Buttons::Ok);
      SpeedButton2Click(model, host);
    } else {
      const std::string suffix = "(程序中第" + std::to_string(error.line + 1) + "行有误)";
      eng.engine_running = 0;
      const bool stop = host.ShowProgramEditor(error.program, error.line, suffix);
      if (stop) {
        eng.tick_enabled = 0;
        SpeedButton2Click(model, host);
      } else if (eng.snapshot_held == 1) {
        // Only a run that still exists goes on: something inside the editor
        // may have stopped it meanwhile.
        eng.engine_running = 1;
      }
    }
  }
  host.write_bl_back();

  // What the sub-steps reported belongs to the run they advanced.
  if (SameRun(model, serial)) {
    switch (result) {
      case kMovinOutOfRange:
        StopFromTick(model, host, sys::Tr(16, "有运动对象已经超越了显示的范围，当前实验已被停止。"), "");
        break;
      case kMovinNotFinite: {
        const std::string text = sys::Tr(9501, "运动对象的位置或速度已不是有限的数值，当前实验已被停止。");
        StopFromTick(model, host, text, text);
        break;
      }
      case kMovinLightSpeed: {
        const std::string text = sys::Tr(9502, "运动对象的速度已达到或超过光速，当前实验已被停止。");
        StopFromTick(model, host, text, text);
        break;
      }
      default:
        break;
    }
  }

  if (eng.engine_running == 1) {
    host.draw_flash();
    host.ComposeRunFrame();
  }
  const int digits = model.settings.digits;
  host.SetTimeLabel("  t = " + text::FormatGeneral(model.settings.t, digits < 0 ? -digits : digits));
  // A tick that ended the run leaves it ended: the pause toggle would
  // otherwise set a stopped run going again.
  if (result == kMovinPause && SameRun(model, serial) && eng.engine_running == 1)
    SpeedButton3Click(model, host);
  if (host.export_frames == 1) {
    host.SaveAnimationFrame(host.frame_number);
    ++host.frame_number;
  }
}

}  // namespace

void RunTick(Model& model, EngineHost& host) { Tick(model, host); }
int RunSubSteps(Model& model, EngineHost& host) { return movin(model, host); }

}  // namespace mech::reference
