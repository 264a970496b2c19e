// Hanging strings (winding on nails), connecting ropes (straight or over
// pulleys), hanging and connecting rods. None of them adds a force: each is a
// velocity constraint after the velocity update and a position constraint
// after the position update. Strings and ropes only pull; rods also push.
#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

#include "mechanics/model/constraints.h"

namespace mech {
namespace {

constexpr double kPi = std::numbers::pi;

struct Pt {
  double x = 0, y = 0;
};

double Len(double x, double y) { return std::sqrt(x * x + y * y); }

double Dist(Pt a, Pt b) { return Len(b.x - a.x, b.y - a.y); }

// Moving-object index held in an element record as a double; -1 when it
// names no slot (also for NaN read from a damaged file).
int ObjectRef(double v) {
  if (!(v >= 0 && v < kMaxMovingObjects)) return -1;
  const int i = static_cast<int>(v);
  return static_cast<double>(i) == v ? i : -1;
}

bool UsedObject(const Model& model, int i) {
  return i >= 0 && i < kMaxMovingObjects && model.objects[i].kind != 0;
}

// Direction of (ux, uy) taken through asin, in [0, 2π).
double AsinDirection(double ux, double uy, double limit = 1e-50) {
  double a = 0;
  if (std::fabs(uy) >= limit) a = std::asin(std::clamp(uy / Len(ux, uy), -1.0, 1.0));
  if (ux < 0) a = kPi - a;
  if (a < 0) a += 2 * kPi;
  return a;
}

// A slider stuck on its support and not fastened is let go, so that a link
// that moves it does not fight the support.
void Unstick(S_OBJ& o) {
  if (o.kind == kSlider && o.contact == 1 && o.fixed != 1) o.contact = 0;
}

bool OnAnyTrack(Model& model, int i) { return IsOnStraightTrack(model, i) || IsOnArcTrack(model, i); }

bool Opposite(double a, double b) { return a * b < 0 || std::fabs(a - b) > 3 * kPi / 2; }

bool AlongDirection(double a) { return std::fabs(a) < 0.02 || std::fabs(a) > 6.263185; }

// ---- hanging strings -----------------------------------------------------

Pt NailAt(const Model& model, int k) {
  if (k < 0 || k >= kMaxNails) return {0, 0};
  return {model.nails[k].x, model.nails[k].y};
}

bool ValidNail(int k) { return k >= 0 && k < kMaxNails; }

// Wound nails, bounded by the stack so that a damaged depth cannot reach
// beyond it.
int Depth(const StringWrapRecord& w) { return std::clamp(w.depth, 0, kMaxWoundNails); }

Pt FixedEnd(const HangingString& s) { return {s.x, s.y}; }

// The point the free part of the string hangs from.
Pt CurrentSuspension(const Model& model, int s) {
  const StringWrapRecord& w = model.string_wraps[s];
  const int n = Depth(w);
  if (n == 0 || !ValidNail(w.nails[n - 1])) return FixedEnd(model.hanging_strings.rec[s]);
  return NailAt(model, w.nails[n - 1]);
}

Pt PreviousSuspension(const Model& model, int s) {
  const StringWrapRecord& w = model.string_wraps[s];
  const int n = Depth(w);
  if (n <= 1 || !ValidNail(w.nails[n - 2])) return FixedEnd(model.hanging_strings.rec[s]);
  return NailAt(model, w.nails[n - 2]);
}

// ---- what a sub-step keeps (EngineGlobals::links) -----------------------------

bool Enabled(const Model& model, int kind, int slot) {
  const EngineGlobals& e = model.engine;
  return e.links.active ? e.element_enabled[kind][slot] != 0 : model.ElementEnabled(kind, slot);
}

enum { kCurrent = 0, kPrevious = 1 };
constexpr int kToObject = kMaxNails;

// VectorAngle(dx, dy): the direction from suspension point `point` (kCurrent
// or kPrevious) of string s to nail `target`, or to its object (kToObject).
double Direction(const Model& model, int s, int point, int target, double dx, double dy) {
  EngineGlobals::LinkScratch& kept = model.engine.links;
  if (!kept.active) return VectorAngle(dx, dy);
  EngineGlobals::KeptDirection& d = kept.directions[(s * 2 + point) * (kMaxNails + 1) + target];
  const uint64_t x = std::bit_cast<uint64_t>(dx), y = std::bit_cast<uint64_t>(dy);
  if (!(d.taken && d.dx == x && d.dy == y)) d = {x, y, VectorAngle(dx, dy), true};
  return d.angle;
}

double WoundLength(const Model& model, int s) {
  EngineGlobals::LinkScratch& kept = model.engine.links;
  if (!kept.active) return StringWoundLength(model, s);
  if (!kept.wound_taken[s]) {
    kept.wound_length[s] = StringWoundLength(model, s);
    kept.wound_taken[s] = 1;
  }
  return kept.wound_length[s];
}

// Free length of string s: its length less what is wound; never negative.
double FreeLength(const Model& model, int s) {
  return std::max(0.0, model.hanging_strings.rec[s].l - WoundLength(model, s));
}

bool StringInUse(const Model& model, int s) {
  return s < kMaxElements && !model.hanging_strings.names[s].empty();
}

bool Involves(const HangingString& r, int i) { return ObjectRef(r.object) == i; }
bool Involves(const HangingRod& r, int i) { return ObjectRef(r.object) == i; }
bool Involves(const ConnectingRope& r, int i) {
  return ObjectRef(r.object1) == i || ObjectRef(r.object2) == i;
}
bool Involves(const ConnectingRod& r, int i) {
  return ObjectRef(r.object1) == i || ObjectRef(r.object2) == i;
}

// Where a link kind's lists of links by object are kept.
int LinkListIndex(int kind) {
  switch (kind) {
    case kHangingString:
      return 0;
    case kConnectingRope:
      return 1;
    case kHangingRod:
      return 2;
    default:
      return 3;  // kConnectingRod
  }
}

// The links of the walk (slots in use) that involve object i and are
// enabled; the cheap object test comes first, the enable look-up only for
// the links that matter. Within a sub-step from the lists taken at its start.
template <class Table, class Fn>
void ForEachLinkOf(const Model& model, const Table& table, int kind, int i, Fn fn) {
  const EngineGlobals::LinkScratch& kept = model.engine.links;
  if (kept.active && i >= 0 && i < kMaxMovingObjects) {
    const EngineGlobals::LinkScratch::LinksOfObjects& l = kept.of_objects[LinkListIndex(kind)];
    for (int k = l.first[i]; k < l.first[i + 1]; ++k) fn(l.slot[k], table.rec[l.slot[k]]);
    return;
  }
  for (int s = 0; s < kMaxElements && !table.names[s].empty(); ++s) {
    if (Involves(table.rec[s], i) && Enabled(model, kind, s)) fn(s, table.rec[s]);
  }
}

// The objects a link names: one (`object`) or two (`object1`, `object2`).
void NamedObjects(const HangingString& r, int& a, int& b) { a = ObjectRef(r.object), b = -1; }
void NamedObjects(const HangingRod& r, int& a, int& b) { a = ObjectRef(r.object), b = -1; }
void NamedObjects(const ConnectingRope& r, int& a, int& b) {
  a = ObjectRef(r.object1), b = ObjectRef(r.object2);
}
void NamedObjects(const ConnectingRod& r, int& a, int& b) {
  a = ObjectRef(r.object1), b = ObjectRef(r.object2);
}

// The enabled links of `table` by the objects they involve, each object's
// in slot order (a link naming one object twice listed once).
template <class Table>
void TakeLinksOfObjects(const Model& model, const Table& table, int kind) {
  EngineGlobals::LinkScratch::LinksOfObjects& l = model.engine.links.of_objects[LinkListIndex(kind)];
  const int n = model.engine.element_count[kind];
  // Most scenes have no links of a kind: their empty list is kept as it is
  // instead of being summed over every object at each sub-step.
  bool any = false;
  for (int s = 0; s < n && !any; ++s) any = model.engine.element_enabled[kind][s] != 0;
  if (!any) {
    if (!l.empty) l.first.fill(0);
    l.empty = 1;
    return;
  }
  l.empty = 0;
  std::array<uint8_t, kMaxMovingObjects> count{};
  const auto each = [&](auto&& take) {
    for (int s = 0; s < n; ++s) {
      if (!model.engine.element_enabled[kind][s]) continue;
      int a, b;
      NamedObjects(table.rec[s], a, b);
      if (a >= 0) take(a, s);
      if (b >= 0 && b != a) take(b, s);
    }
  };
  each([&](int i, int) { ++count[i]; });
  l.first[0] = 0;
  for (int i = 0; i < kMaxMovingObjects; ++i) l.first[i + 1] = static_cast<uint8_t>(l.first[i] + count[i]);
  std::array<uint8_t, kMaxMovingObjects> at{};
  for (int i = 0; i < kMaxMovingObjects; ++i) at[i] = l.first[i];
  each([&](int i, int s) { l.slot[at[i]++] = static_cast<uint8_t>(s); });
}

// Offset from p to the object, with differences beyond `limit` read as 0.
void OffsetFrom(Pt p, const S_OBJ& o, double limit, double& dx, double& dy) {
  dx = o.x - p.x, dy = o.y - p.y;
  if (dx > limit) dx = 0;
  if (dy > limit) dy = 0;
}

// Replaces the velocity by its component along the tangent of the circle
// around the offset (dx, dy) of length d > 0. The component is the speed
// times the cosine of the angle between the velocity and the tangent, taken
// here as the dot product with the unit tangent (-dy, dx) / d.
void KeepTangential(S_OBJ& o, double dx, double dy, double d) {
  const double c = (o.vx * -dy + o.vy * dx) / d;
  o.vx = -c * dy / d;
  o.vy = c * dx / d;
}

// ---- ropes --------------------------------------------------------------

struct RopeEnds {
  int o1 = -1, o2 = -1;
};

RopeEnds EndsOf(const Model& model, const ConnectingRope& r) {
  RopeEnds e{ObjectRef(r.object1), ObjectRef(r.object2)};
  if (!UsedObject(model, e.o1) || !UsedObject(model, e.o2)) return {-1, -1};
  return e;
}

int PulleyCount(const Model& model, int k) {
  return std::clamp(model.rope_pulleys[k].count, 0, kMaxRopePulleys);
}

bool ValidPulley(int p) { return p >= 0 && p < kMaxPulleys; }

Pt PulleyAt(const Model& model, int k, int n) {
  const int p = model.rope_pulleys[k].pulleys[n];
  if (!ValidPulley(p)) return {0, 0};
  return {model.pulleys[p].x, model.pulleys[p].y};
}

Pt ObjectAt(const Model& model, int i) { return {model.objects[i].x, model.objects[i].y}; }

// Unit vector from a to b; zero when they are (nearly) at the same point.
Pt UnitTowards(Pt a, Pt b, double limit) {
  const double d = Dist(a, b);
  if (!(d > limit)) return {0, 0};
  return {(b.x - a.x) / d, (b.y - a.y) / d};
}

// Object i, an end of rope k, touches the rope's n-th pulley.
bool AtPulley(const Model& model, int k, int i, int n) {
  return Dist(ObjectAt(model, i), PulleyAt(model, k, n)) <= std::max(model.objects[i].r, 1e-8);
}

void Move(S_OBJ& o, Pt dir, double by) {
  o.x += dir.x * by;
  o.y += dir.y * by;
}

// Replaces the velocity component along unit e by `along`.
void SetAlong(S_OBJ& o, Pt e, double along) {
  const double cur = o.vx * e.x + o.vy * e.y;
  o.vx += (along - cur) * e.x;
  o.vy += (along - cur) * e.y;
}

// Position constraint of the ropes with i at an end. `taut` selects the
// variant used after a taut velocity step: it moves the far end even when
// that end hangs on a string or rod.
void RopePositions(Model& model, int i, bool taut) {
  for (int k = 0; k < kMaxElements && model.connecting_ropes.rec[k].active >= 0.1; ++k) {
    const ConnectingRope& rope = model.connecting_ropes.rec[k];
    if (model.connecting_ropes.names[k].empty() || !Involves(rope, i) || !Enabled(model, kConnectingRope, k))
      continue;
    const RopeEnds ends = EndsOf(model, rope);
    if (ends.o1 < 0 || (ends.o1 != i && ends.o2 != i)) continue;
    const double l = rope.l;
    const int n = PulleyCount(model, k);
    if (n == 0) {
      const int o = ends.o1 == i ? ends.o2 : ends.o1;
      S_OBJ& a = model.objects[i];
      S_OBJ& b = model.objects[o];
      const double d = Dist(ObjectAt(model, i), ObjectAt(model, o));
      const double excess = d - l;
      if (!(d > l && excess > 0.001 * l) || !(d > 1e-8)) continue;
      const Pt e = UnitTowards(ObjectAt(model, i), ObjectAt(model, o), 1e-8);
      Move(a, e, b.m / (a.m + b.m) * excess);
      Unstick(a);
      if (!OnAnyTrack(model, o) && (taut || !IsOnHangingLink(model, o))) {
        Move(b, e, -a.m / (a.m + b.m) * excess);
        Unstick(b);
      }
      continue;
    }
    const double excess = RopePathLength(model, k) - l;
    if (!(excess > 0 && excess > 0.001 * l)) continue;
    S_OBJ& a = model.objects[ends.o1];
    S_OBJ& b = model.objects[ends.o2];
    const Pt e1 = UnitTowards(ObjectAt(model, ends.o1), PulleyAt(model, k, 0), 1e-8);
    const Pt e2 = UnitTowards(ObjectAt(model, ends.o2), PulleyAt(model, k, n - 1), 1e-8);
    double s1 = b.m / (a.m + b.m) * excess;
    double s2 = a.m / (a.m + b.m) * excess;
    // An end at its pulley cannot take up rope: the other end takes the
    // whole excess, as if tied to a fixed point there.
    const bool at1 = AtPulley(model, k, ends.o1, 0), at2 = AtPulley(model, k, ends.o2, n - 1);
    if (at1 && at2) continue;
    if (at1) s1 = 0, s2 = excess;
    if (at2) s2 = 0, s1 = excess;
    if (ends.o1 == i) {
      Move(a, e1, s1);
      Unstick(a);
      if (!OnAnyTrack(model, ends.o2)) {
        Move(b, e2, s2);
        Unstick(b);
      }
    } else {
      Move(b, e2, s2);
      if (!OnAnyTrack(model, ends.o1) && (taut || !IsOnHangingLink(model, ends.o1))) Move(a, e1, s1);
    }
  }
}

}  // namespace

void TakeLinkLists(Model& model) {
  TakeLinksOfObjects(model, model.hanging_strings, kHangingString);
  TakeLinksOfObjects(model, model.connecting_ropes, kConnectingRope);
  TakeLinksOfObjects(model, model.hanging_rods, kHangingRod);
  TakeLinksOfObjects(model, model.connecting_rods, kConnectingRod);
}

double StringWoundLength(const Model& model, int s) {
  const StringWrapRecord& w = model.string_wraps[s];
  const int n = Depth(w);
  double len = 0;
  Pt p = FixedEnd(model.hanging_strings.rec[s]);
  for (int k = 0; k < n; ++k) {
    if (!ValidNail(w.nails[k])) continue;
    const Pt q = NailAt(model, w.nails[k]);
    len += Dist(p, q);
    p = q;
  }
  return len;
}

double RopePathLength(const Model& model, int k) {
  const ConnectingRope& rope = model.connecting_ropes.rec[k];
  const RopeEnds ends = EndsOf(model, rope);
  if (ends.o1 < 0) return 0;
  const int n = PulleyCount(model, k);
  if (n == 0) return Dist(ObjectAt(model, ends.o1), ObjectAt(model, ends.o2));
  // The distances between the pulleys, within a sub-step taken once.
  EngineGlobals::LinkScratch& kept = model.engine.links;
  std::array<double, kMaxRopePulleys>& gaps = kept.pulley_gaps[k];
  if (!kept.active || !kept.gaps_taken[k]) {
    for (int p = 1; p < n; ++p) gaps[p] = Dist(PulleyAt(model, k, p - 1), PulleyAt(model, k, p));
    kept.gaps_taken[k] = kept.active ? 1 : 0;
  }
  double len = Dist(ObjectAt(model, ends.o1), PulleyAt(model, k, 0));
  for (int p = 1; p < n; ++p) len += gaps[p];
  return len + Dist(ObjectAt(model, ends.o2), PulleyAt(model, k, n - 1));
}

// ---- winding ------------------------------------------------------------

int ComputeStringNailAngles(Model& model, int s, int keep) {
  if (s < 0 || s >= kMaxElements) return 0;
  StringWrapRecord& w = model.string_wraps[s];
  if (keep == 0) {
    w.depth = 0;
    w.nails.fill(0);
    w.level_angle.fill(0);
  }
  w.nail_angle.fill(0), w.nail_diff.fill(0), w.prev_nail_angle.fill(0), w.prev_nail_diff.fill(0);
  const int i = ObjectRef(model.hanging_strings.rec[s].object);
  if (!UsedObject(model, i)) return 0;
  const Pt q = ObjectAt(model, i);
  const Pt p = CurrentSuspension(model, s);
  w.angle = Direction(model, s, kCurrent, kToObject, q.x - p.x, q.y - p.y);
  for (int j = 0; j < kMaxNails && model.nails[j].used != 0; ++j) {
    w.nail_angle[j] = Direction(model, s, kCurrent, j, model.nails[j].x - p.x, model.nails[j].y - p.y);
    w.nail_diff[j] = w.angle - w.nail_angle[j];
  }
  if (Depth(w) > 0) {
    const Pt pp = PreviousSuspension(model, s);
    w.prev_angle = Direction(model, s, kPrevious, kToObject, q.x - pp.x, q.y - pp.y);
    for (int j = 0; j < kMaxNails && model.nails[j].used != 0; ++j) {
      w.prev_nail_angle[j] =
          Direction(model, s, kPrevious, j, model.nails[j].x - pp.x, model.nails[j].y - pp.y);
      w.prev_nail_diff[j] = w.prev_angle - w.prev_nail_angle[j];
    }
  }
  return 0;
}

int UpdateStringWraps(Model& model, int s) {
  if (s < 0 || s >= kMaxElements) return 0;
  const int i = ObjectRef(model.hanging_strings.rec[s].object);
  if (!UsedObject(model, i)) return 0;
  StringWrapRecord& w = model.string_wraps[s];
  const int depth = Depth(w);
  const Pt q = ObjectAt(model, i);
  const Pt p = CurrentSuspension(model, s);
  const double d = Dist(p, q);
  const int top = depth > 0 ? w.nails[depth - 1] : -1;
  const double object_angle = Direction(model, s, kCurrent, kToObject, q.x - p.x, q.y - p.y);
  for (int j = 0; j < kMaxNails && model.nails[j].used != 0; ++j) {
    if (j == top) continue;
    const Pt nail = NailAt(model, j);
    if (!(Dist(q, nail) < d && Dist(nail, p) < d) || depth >= kMaxWoundNails) continue;
    const double a = object_angle - Direction(model, s, kCurrent, j, nail.x - p.x, nail.y - p.y);
    if (Opposite(a, w.nail_diff[j]) && AlongDirection(a)) {
      w.nails[depth] = j;
      w.level_angle[depth] = a;
      w.depth = depth + 1;
      return 0;
    }
  }
  if (depth > 0 && ValidNail(top)) {
    const Pt pp = PreviousSuspension(model, s);
    const Pt nail = NailAt(model, top);
    const double dp = Dist(pp, q);
    const double a = Direction(model, s, kPrevious, kToObject, q.x - pp.x, q.y - pp.y) -
                     Direction(model, s, kPrevious, top, nail.x - pp.x, nail.y - pp.y);
    if (Dist(q, nail) < dp && Dist(nail, pp) < dp && Opposite(a, w.prev_nail_diff[top]) &&
        AlongDirection(a) && Opposite(a, w.level_angle[depth - 1])) {
      w.depth = depth - 1;
    }
  }
  return 0;
}

// ---- hanging strings -------------------------------------------------------

int ConstrainHangingStringVelocity(Model& model, int i) {
  S_OBJ& o = model.objects[i];
  ForEachLinkOf(model, model.hanging_strings, kHangingString, i, [&](int s, const HangingString& str) {
    if (ObjectRef(str.object) != i) return;
    double dx, dy;
    OffsetFrom(CurrentSuspension(model, s), o, 1e70, dx, dy);
    const double d = Len(dx, dy);
    if (!(d > o.r) || !(d > 0) || FreeLength(model, s) > d) return;
    const double v = Len(o.vx, o.vy);
    if (!(v > 1e-100)) return;
    // The string only stops motion away from its suspension point: the
    // velocity is left alone while it makes an angle below π/2 with the
    // direction back to that point.
    if (o.vx * -dx + o.vy * -dy > 0) return;
    KeepTangential(o, dx, dy, d);
  });
  return 0;
}

int ConstrainHangingStringPosition(Model& model, int i) {
  S_OBJ& o = model.objects[i];
  ForEachLinkOf(model, model.hanging_strings, kHangingString, i, [&](int s, const HangingString& str) {
    if (ObjectRef(str.object) != i) return;
    const Pt p = CurrentSuspension(model, s);
    double dx, dy;
    OffsetFrom(p, o, 1e70, dx, dy);
    const double d = Len(dx, dy);
    const double f = FreeLength(model, s);
    if (!(d > o.r) || f > d || !(std::fabs(d) > 1e-8)) return;
    // Just outside the circle, so that the next test still finds it taut.
    constexpr double kOutside = 1.0 + 5.0 * 0x1p-52;
    o.x = p.x + f / d * dx * kOutside;
    o.y = p.y + f / d * dy * kOutside;
    Unstick(o);
  });
  return 0;
}

// ---- hanging rods ------------------------------------------------------------

int ConstrainHangingRodVelocity(Model& model, int i) {
  S_OBJ& o = model.objects[i];
  ForEachLinkOf(model, model.hanging_rods, kHangingRod, i, [&](int, const HangingRod& rod) {
    if (ObjectRef(rod.object) != i) return;
    double dx, dy;
    OffsetFrom({rod.x, rod.y}, o, 1e100, dx, dy);
    const double d = Len(dx, dy);
    // On the pivot there is no radial direction to remove.
    if (!(Len(o.vx, o.vy) > 1e-100) || !(d > 1e-20)) return;
    KeepTangential(o, dx, dy, d);
  });
  return 0;
}

int ConstrainHangingRodPosition(Model& model, int i) {
  S_OBJ& o = model.objects[i];
  ForEachLinkOf(model, model.hanging_rods, kHangingRod, i, [&](int, const HangingRod& rod) {
    if (ObjectRef(rod.object) != i) return;
    double dx, dy;
    OffsetFrom({rod.x, rod.y}, o, 1e70, dx, dy);
    const double d = Len(dx, dy);
    if (!(d > 1e-8)) return;
    o.x = rod.x + rod.l * dx / d;
    o.y = rod.y + rod.l * dy / d;
    Unstick(o);
  });
  return 0;
}

// ---- connecting ropes ---------------------------------------------------------

int ConstrainConnectingRopeVelocity(Model& model, int i) {
  model.engine.rope_taut = 0;
  ForEachLinkOf(model, model.connecting_ropes, kConnectingRope, i, [&](int k, const ConnectingRope& rope) {
    const RopeEnds ends = EndsOf(model, rope);
    if (ends.o1 < 0 || (ends.o1 != i && ends.o2 != i)) return;
    S_OBJ& a = model.objects[ends.o1];
    S_OBJ& b = model.objects[ends.o2];
    const int n = PulleyCount(model, k);
    if (n == 0) {
      const int o = ends.o1 == i ? ends.o2 : ends.o1;
      S_OBJ& si = model.objects[i];
      S_OBJ& so = model.objects[o];
      const double d = Dist(ObjectAt(model, i), ObjectAt(model, o));
      if (d < rope.l) return;
      model.engine.rope_taut = 1;
      if (!(d > 0)) return;  // ends together: no direction along the rope
      const Pt e{(so.x - si.x) / d, (so.y - si.y) / d};
      // A resting end does not point towards the other one.
      const bool at_rest = !(Len(si.vx, si.vy) > 1e-100);
      if (!at_rest && si.vx * e.x + si.vy * e.y > 0) return;  // heading towards the other end
      const double vi = si.vx * e.x + si.vy * e.y, vo = so.vx * e.x + so.vy * e.y;
      const double v = (so.m * vo + si.m * vi) / (si.m + so.m);
      SetAlong(si, e, v);
      SetAlong(so, e, v);
      return;
    }
    if (RopePathLength(model, k) < rope.l) return;
    const Pt e1 = UnitTowards(ObjectAt(model, ends.o1), PulleyAt(model, k, 0), 1e-8);
    const Pt e2 = UnitTowards(ObjectAt(model, ends.o2), PulleyAt(model, k, n - 1), 1e-8);
    const double r1 = e1.x * a.vx + e1.y * a.vy;
    const double r2 = e2.x * b.vx + e2.y * b.vy;
    if (r1 + r2 > 0) return;  // slackening
    double v = (a.m * r1 - b.m * r2) / (a.m + b.m);
    // An end that has reached its pulley cannot be drawn through it.
    if ((v > 0 && AtPulley(model, k, ends.o1, 0)) || (v < 0 && AtPulley(model, k, ends.o2, n - 1))) v = 0;
    SetAlong(a, e1, v);
    SetAlong(b, e2, -v);
    model.engine.rope_taut = 1;
  });
  return 0;
}

int ConstrainConnectingRopePosition(Model& model, int i) {
  RopePositions(model, i, false);
  return 0;
}

int ConstrainTautRopePosition(Model& model, int i) {
  RopePositions(model, i, true);
  return 0;
}

// ---- connecting rods -------------------------------------------------------------

namespace {

// Calls fn(self, other, other_index, e, d) for every enabled connecting rod
// with i at an end, e the unit vector from i to the other end at distance d
// (zero vector when the ends coincide).
template <class Fn>
void ForEachRodEnd(Model& model, int i, Fn fn) {
  ForEachLinkOf(model, model.connecting_rods, kConnectingRod, i, [&](int, const ConnectingRod& rod) {
    const int o1 = ObjectRef(rod.object1), o2 = ObjectRef(rod.object2);
    if (!UsedObject(model, o1) || !UsedObject(model, o2) || (o1 != i && o2 != i)) return;
    const int o = o1 == i ? o2 : o1;
    const double d = Dist(ObjectAt(model, i), ObjectAt(model, o));
    const Pt e = UnitTowards(ObjectAt(model, i), ObjectAt(model, o), 0.0);
    fn(model.objects[i], model.objects[o], o, rod, e, d);
  });
}

}  // namespace

int ConstrainConnectingRodVelocity(Model& model, int i) {
  ForEachRodEnd(model, i, [&](S_OBJ& si, S_OBJ& so, int, const ConnectingRod&, Pt e, double d) {
    if (!(d > 1e-20)) return;
    const double vi = si.vx * e.x + si.vy * e.y, vo = so.vx * e.x + so.vy * e.y;
    const double v = (so.m * vo + si.m * vi) / (si.m + so.m);
    SetAlong(si, e, v);
    SetAlong(so, e, v);
  });
  return 0;
}

int ConstrainConnectingRodPosition(Model& model, int i) {
  ForEachRodEnd(model, i, [&](S_OBJ& si, S_OBJ& so, int o, const ConnectingRod& rod, Pt e, double d) {
    const double delta = d - rod.l;
    if (!(std::fabs(delta) > 1e-12) || d == 0) return;
    Move(si, e, so.m / (si.m + so.m) * delta);
    Unstick(si);
    if (!OnAnyTrack(model, o) && !IsOnHangingLink(model, o)) {
      Move(so, e, -si.m / (si.m + so.m) * delta);
      Unstick(so);
    }
  });
  return 0;
}

// ---- predicates ----------------------------------------------------------------------

int IsHeldByLink(Model& model, int i) {
  for (int k = 0; k < kMaxElements && !model.connecting_rods.names[k].empty(); ++k) {
    const ConnectingRod& rod = model.connecting_rods.rec[k];
    if (ObjectRef(rod.object1) == i || ObjectRef(rod.object2) == i) return 1;
  }
  for (int k = 0; k < kMaxElements && !model.connecting_ropes.names[k].empty(); ++k) {
    const ConnectingRope& rope = model.connecting_ropes.rec[k];
    if (ObjectRef(rope.object1) != i && ObjectRef(rope.object2) != i) continue;
    if (RopePathLength(model, k) > 0.98 * rope.l) return 1;
  }
  return 0;
}

int IsOnHangingLink(Model& model, int i) {
  for (int k = 0; StringInUse(model, k); ++k)
    if (ObjectRef(model.hanging_strings.rec[k].object) == i) return 1;
  for (int k = 0; k < kMaxElements && !model.hanging_rods.names[k].empty(); ++k)
    if (ObjectRef(model.hanging_rods.rec[k].object) == i) return 1;
  return 0;
}

// ---- tension display ------------------------------------------------------------------

namespace {

// Splits `need` into components along the unit directions u1 and u2. Parallel
// directions have no unique split: the part along them is shared equally
// (same sense) or given to the link it pulls on (opposite senses).
void SplitAlong(Pt need, double a1, double a2, Pt& t1, Pt& t2) {
  const Pt u1{std::cos(a1), std::sin(a1)}, u2{std::cos(a2), std::sin(a2)};
  const double cross = u1.x * u2.y - u1.y * u2.x;
  if (std::fabs(cross) > 1e-9) {
    const double k1 = (need.x * u2.y - need.y * u2.x) / cross;
    const double k2 = (u1.x * need.y - u1.y * need.x) / cross;
    t1 = {k1 * u1.x, k1 * u1.y};
    t2 = {k2 * u2.x, k2 * u2.y};
    return;
  }
  const double s1 = need.x * u1.x + need.y * u1.y;
  if (u1.x * u2.x + u1.y * u2.y > 0) {
    t1 = {s1 / 2 * u1.x, s1 / 2 * u1.y};
    t2 = t1;
    return;
  }
  const double s2 = need.x * u2.x + need.y * u2.y;
  t1 = s1 > 0 ? Pt{s1 * u1.x, s1 * u1.y} : Pt{0, 0};
  t2 = s2 > 0 ? Pt{s2 * u2.x, s2 * u2.y} : Pt{0, 0};
}

bool StringIsTaut(const Model& model, int s, const S_OBJ& o, double& angle) {
  const HangingString& str = model.hanging_strings.rec[s];
  const Pt p = CurrentSuspension(model, s);
  const double dx = o.x - p.x, dy = o.y - p.y;
  const double d = Len(dx, dy);
  const double wound = Depth(model.string_wraps[s]) > 0 ? WoundLength(model, s) : 0.0;
  if (!((d + wound) - str.l > -0.0001 * str.l)) return false;
  angle = AsinDirection(dx, dy, 1e-20);
  return true;
}

// Whether a link of `table` involves object i (the walk of ForEachLinkOf).
template <class Table>
bool AnyLinkOf(const Model& model, const Table& table, int kind, int i) {
  bool any = false;
  ForEachLinkOf(model, table, kind, i, [&](int, const auto&) { any = true; });
  return any;
}

void TensionsOf(Model& model, int i) {
  S_OBJ& o = model.objects[i];
  ForceRecord& fr = model.forces[i];
  // Nothing holds the object (no string or rod on it, not held by static
  // friction): there is no tension to split, only the slots to empty.
  if (fr.friction_state != 2 && !AnyLinkOf(model, model.hanging_strings, kHangingString, i) &&
      !AnyLinkOf(model, model.hanging_rods, kHangingRod, i)) {
    for (TensionSlot& t : fr.tension) t = TensionSlot{};
    return;
  }
  std::array<bool, kMaxElements> excluded{};
  for (int round = 0; round <= kMaxElements; ++round) {
    std::array<int, kMaxElements> mark{};
    for (TensionSlot& t : fr.tension) t = TensionSlot{};
    auto take_slot = [&](double angle) -> int {
      for (int k = 0; k < 2; ++k) {
        if (fr.tension[k].used == 0) {
          fr.tension[k].used = 1;
          fr.tension[k].angle = angle;
          return k + 1;
        }
      }
      return 0;
    };
    ForEachLinkOf(model, model.hanging_strings, kHangingString, i, [&](int s, const HangingString& str) {
      if (ObjectRef(str.object) != i || excluded[s]) return;
      double a = 0;
      if (StringIsTaut(model, s, o, a)) mark[s] = take_slot(a);
    });
    ForEachLinkOf(model, model.hanging_rods, kHangingRod, i, [&](int, const HangingRod& rod) {
      if (ObjectRef(rod.object) == i) take_slot(AsinDirection(o.x - rod.x, o.y - rod.y, 1e-20));
    });
    int support_slot = 0;
    if (fr.friction_state == 2) support_slot = take_slot(fr.friction_angle);

    const Pt need{o.m * o.ax - fr.own.x, o.m * o.ay - fr.own.y};
    int drop = -1;
    if (fr.tension[0].used && !fr.tension[1].used) {
      const double a1 = fr.tension[0].angle;
      const double mag = Len(need.x, need.y) * std::cos(a1 - VectorAngle(need.x, need.y));
      const Pt t1{mag * std::cos(a1), mag * std::sin(a1)};
      fr.tension[0].force = {t1.x, t1.y};
      // A string pulling along its own direction away from the suspension
      // point would be pushing: it is slack, and the others carry the load.
      for (int s = 0; s < kMaxElements && drop < 0; ++s)
        if (mark[s] == 1 && std::fabs(VectorAngle(t1.x, t1.y) - a1) < 1.0) drop = s;
    } else if (fr.tension[0].used && fr.tension[1].used) {
      const double a1 = fr.tension[0].angle, a2 = fr.tension[1].angle;
      Pt t1, t2;
      SplitAlong(need, a1, a2, t1, t2);
      fr.tension[0].force = {t1.x, t1.y};
      fr.tension[1].force = {t2.x, t2.y};
      for (int s = 0; s < kMaxElements && drop < 0; ++s) {
        if ((mark[s] == 1 && std::fabs(VectorAngle(t1.x, t1.y) - a1) < 1.0) ||
            (mark[s] == 2 && std::fabs(VectorAngle(t2.x, t2.y) - a2) < 1.0))
          drop = s;
      }
    }
    if (drop >= 0) {
      excluded[drop] = true;
      continue;
    }
    if (support_slot > 0) {
      TensionSlot& t = fr.tension[support_slot - 1];
      if (o.kind == kSlider && UsedObject(model, o.support)) {
        const S_OBJ& sup = model.objects[o.support];
        fr.written |= kWroteSupports;
        if (sup.kind == kPlate) {
          fr.support_x[o.support] = t.force.x, fr.support_y[o.support] = t.force.y;
        } else if (sup.kind == kSlope) {
          fr.normal_x[o.support] = t.force.x, fr.normal_y[o.support] = t.force.y;
        }
      }
      fr.friction_state = 1;
      t.force = {0, 0};
      t.used = 0;
    }
    return;
  }
}

}  // namespace

int ji_suan_jing_ding(Model& model) {
  for (int i = 0; i < kMaxMovingObjects && model.objects[i].kind != 0; ++i) {
    if (model.objects[i].enable != 0) TensionsOf(model, i);
  }
  return 0;
}

}  // namespace mech
