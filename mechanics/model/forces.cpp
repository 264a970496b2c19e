#include "mechanics/model/forces.h"

#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace mech {
namespace {

constexpr double kPi = 3.141592653589793;

// Walks the used slots of an element table and calls fn for those whose
// registry record is enabled (as taken at the start of the sub-step).
template <class R, class Fn>
void ForEachEnabled(const Model& model, const ElementTable<R>& table, Fn&& fn) {
  const int kind = ElementFields<R>::kKind;
  const EngineGlobals& e = model.engine;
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
  EngineGlobals& e = model.engine;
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
void SumInverseSquare(const EngineGlobals::PointSources& s, double xi, double yi, double min_distance,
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

}  // namespace

void TakeElementSwitches(Model& model) {
  static_assert(kMaxElements <= 20);
  EngineGlobals& e = model.engine;
  for (ElementTableBase* table : model.ElementTablesInFileOrder()) {
    const int kind = table->Kind();
    const int count = table->Count();
    e.element_count[kind] = count;
    for (int slot = 0; slot < count; ++slot)
      e.element_enabled[kind][slot] = model.ElementEnabled(kind, slot) ? 1 : 0;
  }
  auto take = [&model](const auto& table, EngineGlobals::PointSources& to, auto value) {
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
  const EngineGlobals& sw = model.engine;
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
  SumInverseSquare(model.engine.centres, o.x, o.y, 1e-10, sx, sy);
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
  SumInverseSquare(model.engine.charges, o.x, o.y, 1e-20, sx, sy);
  // Like charges repel: the force points away from the source.
  const double factor = -model.settings.k * o.q / model.settings.epsilon_r;
  o.fx += factor * sx;
  o.fy += factor * sy;
  return 0;
}

int ApplyMutualCoulomb(Model& model, int i) {
  S_OBJ& o = model.objects[i];
  EngineGlobals& e = model.engine;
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

}  // namespace mech
