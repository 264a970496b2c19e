#include "mechanics/model/forces.h"

#include <bit>
#include <cmath>
#include <limits>

#include "mechanics/model/pair_sums.h"

namespace mech {
namespace {

constexpr double kPi = 3.141592653589793;

static_assert(EngineGlobals::kSourceRoom >= 2 * kMaxElements + pair_sums::kLanePadding);
static_assert(EngineGlobals::kBodyRoom >= kMaxMovingObjects + pair_sums::kLanePadding);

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

// The mutual Coulomb force on every moving object for the current sub-step.
// It depends only on the positions at the start of the sub-step, so each
// pair is evaluated once and acts on its two objects equally and oppositely:
// row i's terms are computed together, then given to the objects pair by
// pair in the order of the pairs. Objects closer than 1e-20 (an object and
// itself among them) do not act.
void SumMutualCoulomb(Model& model) {
  EngineGlobals& e = model.engine;
  const double kc = model.settings.k, eps = model.settings.epsilon_r;
  EngineGlobals::Bodies& b = e.coulomb_bodies;
  int count = 0;
  for (; count < kMaxMovingObjects && model.objects[count].kind != 0; ++count) {
    const S_OBJ& o = model.objects[count];
    b.x[count] = o.x_prev;
    b.y[count] = o.y_prev;
    b.c[count] = o.q;
  }
  b.n = count;
  // Summed here and stored once: the terms and the sums would otherwise
  // go through memory on every pair.
  std::array<double, kMaxMovingObjects> sum_x{}, sum_y{};
  double* const tx = e.term_x.data();
  double* const ty = e.term_y.data();
  for (int i = 0; i < count; ++i) {
    const int rest = count - i - 1;
    if (rest > 0)
      pair_sums::BodyTerms(&b.x[i + 1], &b.y[i + 1], &b.c[i + 1], rest, b.x[i], b.y[i], 1e-20, -kc * b.c[i],
                           eps, tx, ty);
    double own_x = sum_x[i], own_y = sum_y[i];
    for (int k = 0; k < rest; ++k) {
      const double fx = 0.0 + tx[k], fy = 0.0 + ty[k];
      own_x += fx;
      own_y += fy;
      sum_x[i + 1 + k] -= fx;
      sum_y[i + 1 + k] -= fy;
    }
    e.coulomb_fx[i] = own_x;
    e.coulomb_fy[i] = own_y;
    e.coulomb_ready[i] = 1;
  }
}

// Σ c_j·(x_j − xi, y_j − yi) / d_j³ over the n sources from `first` on at a
// distance d_j ≥ their minimum from (xi, yi); nearer ones add nothing. The
// terms are summed in two interleaved halves, even and odd sources, which
// are then added; an odd last source is added after them on its own.
void SumInverseSquare(EngineGlobals& e, int first, int n, double xi, double yi, double& sum_x,
                      double& sum_y) {
  const EngineGlobals::PointSources& s = e.sources;
  const uint64_t x_bits = std::bit_cast<uint64_t>(xi), y_bits = std::bit_cast<uint64_t>(yi);
  if (!(e.source_terms_ready && e.source_terms_x_bits == x_bits && e.source_terms_y_bits == y_bits)) {
    pair_sums::SourceTerms(s.x.data(), s.y.data(), s.c.data(), s.min_distance.data(), s.centres + s.charges,
                           xi, yi, e.source_term_x.data(), e.source_term_y.data());
    e.source_terms_x_bits = x_bits;
    e.source_terms_y_bits = y_bits;
    e.source_terms_ready = 1;
  }
  const int pairs = n / 2 * 2;
  double even_x = 0, odd_x = 0, even_y = 0, odd_y = 0;
  for (int j = first; j < first + pairs; j += 2) {
    even_x += e.source_term_x[j];
    odd_x += e.source_term_x[j + 1];
    even_y += e.source_term_y[j];
    odd_y += e.source_term_y[j + 1];
  }
  double sx = even_x + odd_x, sy = even_y + odd_y;
  if (pairs < n) {
    const int last = first + pairs;
    const double dx = s.x[last] - xi, dy = s.y[last] - yi;
    const double d2 = dx * dx + dy * dy;
    const double d = std::sqrt(d2);
    if (d >= s.min_distance[last]) {
      const double scale = s.c[last] / (d2 * d);
      sx += scale * dx;
      sy += scale * dy;
    }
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

void GatherBodies(Model& model) {
  EngineGlobals::Bodies& b = model.engine.bodies;
  int n = 0;
  for (; n < kMaxMovingObjects && model.objects[n].kind != 0; ++n) {
    b.x[n] = model.objects[n].x;
    b.y[n] = model.objects[n].y;
    b.c[n] = model.objects[n].m;
  }
  b.n = n;
}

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
  EngineGlobals::PointSources& sources = e.sources;
  int n = 0;
  ForEachEnabled(model, model.gravitation_centres, [&](int, const GravitationCentre& r) {
    sources.x[n] = r.x, sources.y[n] = r.y, sources.c[n] = r.m, sources.min_distance[n] = 1e-10;
    ++n;
  });
  sources.centres = n;
  ForEachEnabled(model, model.point_charges, [&](int, const PointCharge& r) {
    sources.x[n] = r.x, sources.y[n] = r.y, sources.c[n] = r.q, sources.min_distance[n] = 1e-20;
    ++n;
  });
  sources.charges = n - sources.centres;
  e.source_terms_ready = 0;

  e.electric_n = 0;
  ForEachEnabled(model, model.electric_fields, [&](int slot, const ElectricField& f) {
    const uint64_t bits = std::bit_cast<uint64_t>(f.deg);
    if (!e.electric_trig_taken[slot] || e.electric_angle_bits[slot] != bits) {
      e.electric_cos[slot] = std::cos(f.deg);
      e.electric_sin[slot] = std::sin(f.deg);
      e.electric_angle_bits[slot] = bits;
      e.electric_trig_taken[slot] = 1;
    }
    e.electric[e.electric_n++] = {
        f.left, f.bottom, f.right, f.top, f.e, e.electric_cos[slot], e.electric_sin[slot]};
  });

  e.magnetic_n = 0;
  ForEachEnabled(model, model.magnetic_fields, [&](int, const MagneticField& b) {
    // |shape| > 5: the circle of the bounding square; < 5: the rectangle;
    // exactly 5 holds nothing. The sign is the field's sense (0 has none).
    const double shape = std::fabs(b.shape);
    const double sense = b.shape > 0 ? 1.0 : b.shape < 0 ? -1.0 : 0.0;
    const double radius = (b.right - b.left) / 2;
    // Squares 2^-40 inside and outside the radius squared: below the first
    // the rounded distance is below the radius, above the second it is
    // above (the roundings of the square and of the root are far smaller).
    // A radius whose square is not a normal number always takes the root.
    double inside = -1, outside = std::numeric_limits<double>::infinity();
    if (radius >= 1e-150 && radius <= 1e150) {
      inside = radius * radius * (1 - 0x1p-40);
      outside = radius * radius * (1 + 0x1p-40);
    }
    e.magnetic[e.magnetic_n++] = {b.left,
                                  b.bottom,
                                  b.right,
                                  b.top,
                                  sense,
                                  b.b,
                                  radius,
                                  (b.left + b.right) / 2,
                                  (b.bottom + b.top) / 2,
                                  inside,
                                  outside,
                                  shape > 5,
                                  shape < 5};
  });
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
    // v^0 is 1 for every v, as pow gives it.
    const double vk = d.k == 0 ? 1.0 : d.k == 1 ? v : d.k == 2 ? v * v : std::pow(v, d.k);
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
  SumInverseSquare(model.engine, 0, model.engine.sources.centres, o.x, o.y, sx, sy);
  const double factor = model.settings.G * o.m;
  o.fx += factor * sx;
  o.fy += factor * sy;
  return 0;
}

int ApplyMutualGravitation(Model& model, int i) {
  S_OBJ& o = model.objects[i];
  EngineGlobals& e = model.engine;
  EngineGlobals::Bodies& b = e.bodies;
  if (!e.bodies_current) GatherBodies(model);
  const double G = model.settings.G, m = o.m;
  pair_sums::BodyTerms(b.x.data(), b.y.data(), b.c.data(), b.n, o.x, o.y, 1e-10, G * m, 1.0, e.term_x.data(),
                       e.term_y.data());
  // Added one by one in slot order, as the pairs are visited.
  double fx = 0, fy = 0;
  for (int j = 0; j < b.n; ++j) {
    if (j == i) continue;
    fx += e.term_x[j];
    fy += e.term_y[j];
  }
  o.fx += fx;
  o.fy += fy;
  return 0;
}

int ApplyPointCharges(Model& model, int i) {
  S_OBJ& o = model.objects[i];
  double sx = 0, sy = 0;
  SumInverseSquare(model.engine, model.engine.sources.centres, model.engine.sources.charges, o.x, o.y, sx,
                   sy);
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
  const EngineGlobals& e = model.engine;
  const double q = o.q, x = o.x, y = o.y;
  double fx = 0, fy = 0;
  for (int k = 0; k < e.electric_n; ++k) {
    const EngineGlobals::ElectricFieldPack& f = e.electric[k];
    if (!InRect(x, y, f.left, f.bottom, f.right, f.top)) continue;
    fx += q * f.e * f.cos;
    fy += q * f.e * f.sin;
  }
  o.fx += fx;
  o.fy += fy;
  return 0;
}

int ApplyMagneticFields(Model& model, int i) {
  S_OBJ& o = model.objects[i];
  const double v = std::sqrt(o.vx * o.vx + o.vy * o.vy);
  if (v < 1e-80) return 0;
  const EngineGlobals& e = model.engine;
  const double q = o.q, x = o.x, y = o.y;
  // Whether the circle of b holds (x, y): sqrt(dx² + dy²) < radius.
  const auto in_circle = [x, y](const EngineGlobals::MagneticRegionPack& b) {
    const double dx = x - b.cx, dy = y - b.cy;
    const double d2 = dx * dx + dy * dy;
    if (d2 < b.inside) return true;
    if (d2 > b.outside) return false;
    return std::sqrt(d2) < b.radius;
  };
  double s = 0;
  for (int k = 0; k < e.magnetic_n; ++k) {
    const EngineGlobals::MagneticRegionPack& b = e.magnetic[k];
    const bool holds =
        (b.circle && in_circle(b)) || (b.rectangle && InRect(x, y, b.left, b.bottom, b.right, b.top));
    // Subtracting 0 leaves any s as it is, so a region that does not hold
    // the object need not be a branch.
    s -= holds ? q * b.sense * b.b * v : 0.0;
  }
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
    record.hanging_spring_slots |= 1u << slot;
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
    record.connecting_spring_slots |= 1u << slot;
    AddSpringForce(o, o.x - other.x, o.y - other.y, s.l, s.k, s.type, 1e-18, record.connecting_spring_x[slot],
                   record.connecting_spring_y[slot]);
  });
  return 0;
}

}  // namespace mech
