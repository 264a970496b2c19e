// Balls on straight tracks, plate tops, slope faces and arc tracks; bounces
// off nails and ball-ball impacts. A contact is a constraint: the ball keeps
// its velocity along the surface and is held at its distance from it, while
// the support force is worked out for display and friction.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "mechanics/model/constraints.h"

namespace mech {
namespace {

constexpr double kPi = std::numbers::pi;

// A straight segment with its line coefficients; a track or the face of a
// plate or slope.
struct Segment {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  double a = 0, b = 0, c = 0, norm = 0, angle = 0;
};

enum class Orientation { kHorizontal, kVertical, kInclined };

Segment FromTrack(const StraightTrack& t) {
  return Segment{t.x1, t.y1, t.x2, t.y2, t.a, t.b, t.c, t.norm, t.angle};
}

// The face a ball can touch of plate or slope j, with the line coefficients
// a track through the same end points would get.
Segment FaceOf(const S_OBJ& o) {
  const double w = o.width, h = o.height;
  StraightTrack t;
  if (o.kind == kPlate) {
    t.x1 = o.x - w / 2, t.y1 = o.y + h / 2, t.x2 = o.x + w / 2, t.y2 = o.y + h / 2;
  } else if (o.side == 0) {
    t.x1 = o.x - 2 * w / 3, t.y1 = o.y - h / 3, t.x2 = o.x + w / 3, t.y2 = o.y + 2 * h / 3;
  } else {
    t.x1 = o.x - w / 3, t.y1 = o.y + 2 * h / 3, t.x2 = o.x + 2 * w / 3, t.y2 = o.y - h / 3;
  }
  UpdateTrackLine(t);
  return FromTrack(t);
}

bool IsPlateOrSlope(const S_OBJ& o) { return o.kind == kPlate || o.kind == kSlope; }

Orientation OrientationOf(double theta) {
  if (std::fabs(theta) < 1e-20 || std::fabs(theta - kPi) < 1e-20) return Orientation::kHorizontal;
  if (std::fabs(std::fabs(theta) - kPi / 2) < 1e-20 || std::fabs(std::fabs(theta) - 3 * kPi / 2) < 1e-20)
    return Orientation::kVertical;
  return Orientation::kInclined;
}

// The ball (x, y, r) touches the segment.
bool Touches(const Segment& s, double x, double y, double r) {
  const double xmin = std::min(s.x1, s.x2), xmax = std::max(s.x1, s.x2);
  const double ymin = std::min(s.y1, s.y2), ymax = std::max(s.y1, s.y2);
  if (!((xmin <= x && x <= xmax) || (ymin <= y && y <= ymax))) return false;
  if (s.y1 != s.y2 && !(ymin - r <= y && y <= ymax + r)) return false;
  if (s.x1 != s.x2 && !(xmin - r <= x && x <= xmax + r)) return false;
  if (!(s.norm > 0)) return false;  // a degenerate line touches nothing
  const double dist = (s.a * x + s.b * y + s.c) / s.norm;
  return -r <= dist && dist <= r;
}

// The ball is moving off a horizontal or vertical line (within 0.99 r of
// the line's far side); inclined lines are never left this way.
bool IsLeaving(const Segment& s, Orientation orient, const S_OBJ& o) {
  if (orient == Orientation::kHorizontal)
    return (o.y - 0.99 * o.r > s.y1 && o.vy > 0) || (o.y + 0.99 * o.r < s.y1 && o.vy < 0);
  if (orient == Orientation::kVertical)
    return (o.x - 0.99 * o.r > s.x1 && o.vx > 0) || (o.x + 0.99 * o.r < s.x1 && o.vx < 0);
  return false;
}

bool StraightTrackScan(const Model& model, int slot) {
  if (slot >= kMaxElements) return false;
  const StraightTrack& t = model.straight_tracks.rec[slot];
  return !(t.a == 0 && t.b == 0);
}

bool ArcTrackScan(const Model& model, int slot) {
  return slot < kMaxElements && model.arc_tracks.rec[slot].r != 0;
}

bool ObjectScan(const Model& model, int j) { return j < kMaxMovingObjects && model.objects[j].kind != 0; }

// Polar angle of (dx, dy) in [0, 2π) as the arc routines take it; false when
// the point sits on the centre (no defined angle).
bool PolarAngle(double dx, double dy, double& phi) {
  const double d = std::sqrt(dx * dx + dy * dy);
  if (!(d > 1e-20)) return false;
  phi = std::asin(std::clamp(dy / d, -1.0, 1.0));
  if (dx < 0) phi = kPi - phi;
  if (phi < 0) phi += 2 * kPi;
  return true;
}

bool InArcRange(const ArcTrack& arc, double phi) {
  return (arc.s_deg <= phi && phi <= arc.e_deg) || (arc.s_deg + 2 * kPi <= phi && phi <= arc.e_deg + 2 * kPi);
}

// Ball in the arc's band and angular range; d is its distance from the centre.
bool TouchesArc(const ArcTrack& arc, const S_OBJ& o, double& d, double& phi) {
  const double dx = o.x - arc.x, dy = o.y - arc.y;
  d = std::sqrt(dx * dx + dy * dy);
  if (!(-o.r <= arc.r - d && arc.r - d <= o.r)) return false;
  return PolarAngle(dx, dy, phi) && InArcRange(arc, phi);
}

// Outward and counter-clockwise unit vectors at the ball; zero on the centre.
void ArcDirections(const ArcTrack& arc, const S_OBJ& o, Vec2& ur, Vec2& t) {
  const double dx = o.x - arc.x, dy = o.y - arc.y;
  const double d = std::sqrt(dx * dx + dy * dy);
  if (std::fabs(d) <= 1e-20) {
    ur = {0, 0}, t = {0, 0};
    return;
  }
  ur = {dx / d, dy / d};
  t = {-dy / d, dx / d};
}

// Tangent angle τ = φ + π/2 folded into [0, 2π).
double TangentAngle(double phi) {
  double tau = phi + kPi / 2;
  if (tau >= 2 * kPi) tau -= 2 * kPi;
  return tau;
}

// The friction pair for display: the x and y magnitudes of the friction
// (fxm, fym), each against its velocity component; a component at rest
// keeps the value it had.
void SetFrictionOpposing(ForceRecord& fr, const S_OBJ& o, double fxm, double fym) {
  if (o.vx > 1e-10)
    fr.friction.x = -fxm;
  else if (o.vx < -1e-10)
    fr.friction.x = fxm;
  if (o.vy > 1e-10)
    fr.friction.y = -fym;
  else if (o.vy < -1e-10)
    fr.friction.y = fym;
  fr.friction_state = 1;
}

// Sliding friction of magnitudes (fxm, fym) against the velocity components.
void SubtractFriction(S_OBJ& o, double fxm, double fym) {
  if (o.vx > 0)
    o.fx -= fxm;
  else if (o.vx < 0)
    o.fx += fxm;
  if (o.vy > 0)
    o.fy -= fym;
  else if (o.vy < 0)
    o.fy += fym;
}

// Static friction of at most g holding back a force component along a line.
double HeldBack(double ft, double g) {
  if (ft <= 0 && ft + g < 0) return ft + g;
  if (ft > 0 && ft - g > 0) return ft - g;
  return 0.0;
}

// Support and friction of a horizontal track, or with the axes exchanged of
// a vertical one: the force component across the track is what the support
// takes, the one along it what friction works on.
void AxisTrackForces(Model& model, int i, int slot, bool vertical) {
  S_OBJ& o = model.objects[i];
  ForceRecord& fr = model.forces[i];
  const StraightTrack& t = model.straight_tracks.rec[slot];
  double& f_along = vertical ? o.fy : o.fx;
  double& v_along = vertical ? o.vy : o.vx;
  const double f_across = vertical ? o.fx : o.fy;
  const double f = std::fabs(f_across * t.u), f0 = std::fabs(f_across * t.u0);
  double& fric_along = vertical ? fr.friction.y : fr.friction.x;
  double& fric_across = vertical ? fr.friction.x : fr.friction.y;
  if (v_along > 0)
    fric_along = -f;
  else if (v_along < 0)
    fric_along = f;
  fric_across = 0;
  fr.friction_state = 1;
  fr.written |= kWroteContacts;
  if (vertical) {
    fr.own.x -= f_across;
    fr.track_x[slot] = -f_across;
  } else {
    fr.own.y -= f_across;
    fr.track_y[slot] = -f_across;
  }
  const double dt = model.settings.dt;
  if (std::fabs(v_along) >= 1e-10) {
    if (v_along > 0)
      f_along -= f;
    else
      f_along += f;
    if (((f_along / o.m) * dt + v_along) * v_along < -1e-100 && t.u > 1e-10 && !IsHeldByLink(model, i)) {
      f_along = 0;
      v_along = 0;
      model.engine.stop_flag = 1;
      fr.friction_state = 2;
    }
  } else {
    fr.friction_state = 2;
    f_along = HeldBack(f_along, std::max(f, f0));
  }
}

void InclinedTrackForces(Model& model, int i, int slot) {
  S_OBJ& o = model.objects[i];
  ForceRecord& fr = model.forces[i];
  const StraightTrack& t = model.straight_tracks.rec[slot];
  const double c = std::cos(t.angle), s = std::sin(t.angle);
  const Vec2 fe{o.fx, o.fy};
  const double vt = o.vx * c + o.vy * s;
  const double ft = o.fx * c + o.fy * s;
  const double fn = o.fy * c - o.fx * s;
  const Vec2 support{fn * s, -fn * c};
  fr.written |= kWroteContacts;
  fr.track_x[slot] = support.x, fr.track_y[slot] = support.y;
  fr.own.x += support.x, fr.own.y += support.y;
  const double f = std::fabs(fn * t.u), f0 = std::fabs(fn * t.u0);
  const double fxm = std::fabs(f * c), fym = std::fabs(f * s);
  SetFrictionOpposing(fr, o, fxm, fym);
  if (std::fabs(vt) < 1e-10) {
    fr.friction_state = 2;
    const double ft2 = HeldBack(ft, std::max(f, f0));
    o.fx = fe.x - (ft - ft2) * c;
    o.fy = fe.y - (ft - ft2) * s;
    return;
  }
  SubtractFriction(o, fxm, fym);
  const double ft2 = o.fx * c + o.fy * s;
  if (vt * ((ft2 / o.m) * model.settings.dt + vt) < -1e-100 && t.u > 1e-10 && !IsHeldByLink(model, i)) {
    o.fx = fe.x - ft * c;
    o.fy = fe.y - ft * s;
    o.vx = o.vy = 0;
    model.engine.stop_flag = 1;
    fr.friction_state = 2;
  }
}

// The segment of the current straight contact; false when there is none.
bool ContactSegment(const Model& model, Segment& seg) {
  const EngineGlobals& e = model.engine;
  if (e.track_contact_kind == 1) {
    if (e.track_contact_index < 0 || e.track_contact_index >= kMaxElements) return false;
    seg = FromTrack(model.straight_tracks.rec[e.track_contact_index]);
    return true;
  }
  if (e.track_contact_kind == 3 || e.track_contact_kind == 4) {
    if (e.track_contact_index < 0 || e.track_contact_index >= kMaxMovingObjects) return false;
    const S_OBJ& j = model.objects[e.track_contact_index];
    if (!IsPlateOrSlope(j)) return false;
    seg = FaceOf(j);
    return true;
  }
  return false;
}

// Projects the velocity onto the line's direction.
void ProjectVelocity(S_OBJ& o, double theta) {
  const double c = std::cos(theta), s = std::sin(theta);
  const double vt = o.vx * c + o.vy * s;
  o.vx = vt * c, o.vy = vt * s;
}

void BounceOffSegment(S_OBJ& o, const Segment& seg, double dt) {
  switch (OrientationOf(seg.angle)) {
    case Orientation::kHorizontal:
      o.y -= o.vy * dt;
      o.vy = -(1 - o.elastic) * o.vy_prev;
      break;
    case Orientation::kVertical:
      o.x -= o.vx * dt;
      o.vx = -(1 - o.elastic) * o.vx_prev;
      break;
    case Orientation::kInclined: {
      const double c = std::cos(seg.angle), s = std::sin(seg.angle);
      const Vec2 n{-s, c};
      const double vn = o.vx * n.x + o.vy * n.y;
      o.x -= vn * n.x * dt, o.y -= vn * n.y * dt;
      const double pt = o.vx_prev * c + o.vy_prev * s;
      const double pn = o.vx_prev * n.x + o.vy_prev * n.y;
      o.vx = pt * c - (1 - o.elastic) * pn * n.x;
      o.vy = pt * s - (1 - o.elastic) * pn * n.y;
      break;
    }
  }
}

void AdvanceNormal(S_OBJ& o, const Segment& seg, double dt) {
  switch (OrientationOf(seg.angle)) {
    case Orientation::kHorizontal:
      o.y += o.vy * dt;
      break;
    case Orientation::kVertical:
      o.x += o.vx * dt;
      break;
    case Orientation::kInclined: {
      const Vec2 n{-std::sin(seg.angle), std::cos(seg.angle)};
      const double vn = o.vx * n.x + o.vy * n.y;
      o.x += vn * n.x * dt, o.y += vn * n.y * dt;
      break;
    }
  }
}

// Nothing straight to touch: no track in use and, as the sub-step listed
// them, no plate or slope. Outside a sub-step (no list) this is not known
// without a scan, and the callers scan.
bool NoStraightSurfaces(const Model& model) {
  return model.engine.face_count == 0 && !StraightTrackScan(model, 0);
}

// Calls fn(segment) for every enabled track and face ball i touches that is
// not its current straight contact.
template <class Fn>
void ForEachOtherStraightSurface(Model& model, int i, Fn fn) {
  const EngineGlobals& e = model.engine;
  if (NoStraightSurfaces(model)) return;
  for (int slot = 0; StraightTrackScan(model, slot); ++slot) {
    if (!model.ElementEnabled(kStraightTrack, slot)) continue;
    if (e.track_contact_kind == 1 && e.track_contact_index == slot) continue;
    const Segment seg = FromTrack(model.straight_tracks.rec[slot]);
    const S_OBJ& o = model.objects[i];
    if (Touches(seg, o.x, o.y, o.r)) fn(seg);
  }
  auto face = [&](int j) {
    const S_OBJ& p = model.objects[j];
    if (!IsPlateOrSlope(p)) return;  // a list left from before an edit
    if (e.track_contact_kind == p.kind && e.track_contact_index == j) return;
    const Segment seg = FaceOf(p);
    const S_OBJ& o = model.objects[i];
    if (Touches(seg, o.x, o.y, o.r)) fn(seg);
  };
  if (e.face_count >= 0) {
    for (int k = 0; k < e.face_count && k < kMaxMovingObjects; ++k) face(e.face_objects[k]);
  } else {
    for (int j = 0; ObjectScan(model, j); ++j) face(j);
  }
}

// The first enabled arc touched by ball i, or -1.
int FirstTouchedArc(const Model& model, int i, double& d) {
  const S_OBJ& o = model.objects[i];
  for (int slot = 0; ArcTrackScan(model, slot); ++slot) {
    if (!model.ElementEnabled(kArcTrack, slot)) continue;
    double phi = 0;
    if (TouchesArc(model.arc_tracks.rec[slot], o, d, phi)) return slot;
  }
  return -1;
}

// Normal of an impact from a to b; when the centres coincide the direction
// of the approach is taken, and failing that +x, so that no velocity is lost
// to an undefined normal.
Vec2 ImpactNormal(double dx, double dy, double rvx, double rvy) {
  double d = std::sqrt(dx * dx + dy * dy);
  if (d > 1e-20) return {dx / d, dy / d};
  d = std::sqrt(rvx * rvx + rvy * rvy);
  if (d > 1e-20) return {rvx / d, rvy / d};
  return {1, 0};
}

}  // namespace

// ---- straight contacts -------------------------------------------------------

int FindStraightContact(Model& model, int i) {
  EngineGlobals& e = model.engine;
  e.track_contact_kind = 0;
  if (NoStraightSurfaces(model)) return 0;
  const S_OBJ& o = model.objects[i];
  for (int slot = 0; StraightTrackScan(model, slot); ++slot) {
    if (!model.ElementEnabled(kStraightTrack, slot)) continue;
    if (Touches(FromTrack(model.straight_tracks.rec[slot]), o.x, o.y, o.r)) {
      e.track_contact_kind = 1;
      e.track_contact_index = slot;
      return 0;
    }
  }
  // The faces in index order: as the sub-step listed them, else a scan.
  auto touches_face = [&](int j) {
    const S_OBJ& p = model.objects[j];
    if (!IsPlateOrSlope(p) || !Touches(FaceOf(p), o.x, o.y, o.r)) return false;
    e.track_contact_kind = p.kind;
    e.track_contact_index = j;
    return true;
  };
  if (e.face_count >= 0) {
    for (int k = 0; k < e.face_count && k < kMaxMovingObjects; ++k)
      if (touches_face(e.face_objects[k])) return 0;
  } else {
    for (int j = 0; ObjectScan(model, j); ++j)
      if (touches_face(j)) return 0;
  }
  return 0;
}

bool StraightSurfacesPresent(const Model& model) { return !NoStraightSurfaces(model); }

int IsOnStraightTrack(Model& model, int i) {
  const S_OBJ& o = model.objects[i];
  for (int slot = 0; StraightTrackScan(model, slot); ++slot) {
    if (model.ElementEnabled(kStraightTrack, slot) &&
        Touches(FromTrack(model.straight_tracks.rec[slot]), o.x, o.y, o.r))
      return 1;
  }
  return 0;
}

int ApplyStraightContactForces(Model& model, int i) {
  const EngineGlobals& e = model.engine;
  if (e.track_contact_kind != 1) return 0;
  Segment seg;
  if (!ContactSegment(model, seg)) return 0;
  const int slot = e.track_contact_index;
  const Orientation orient = OrientationOf(seg.angle);
  if (orient == Orientation::kInclined) {
    InclinedTrackForces(model, i, slot);
  } else if (!IsLeaving(seg, orient, model.objects[i])) {
    AxisTrackForces(model, i, slot, orient == Orientation::kVertical);
  }
  return 0;
}

int ConstrainStraightContactVelocity(Model& model, int i) {
  Segment seg;
  if (!ContactSegment(model, seg)) return 0;
  S_OBJ& o = model.objects[i];
  const Orientation orient = OrientationOf(seg.angle);
  if (orient == Orientation::kInclined) {
    ProjectVelocity(o, seg.angle);
  } else if (!IsLeaving(seg, orient, o)) {
    if (orient == Orientation::kHorizontal)
      o.vy = 0;
    else
      o.vx = 0;
  }
  return 0;
}

int BounceOffStraightSurfaces(Model& model, int i) {
  const double dt = model.settings.dt;
  ForEachOtherStraightSurface(model, i,
                              [&](const Segment& seg) { BounceOffSegment(model.objects[i], seg, dt); });
  return 0;
}

int AdvanceAfterStraightBounce(Model& model, int i) {
  const double dt = model.settings.dt;
  ForEachOtherStraightSurface(model, i,
                              [&](const Segment& seg) { AdvanceNormal(model.objects[i], seg, dt); });
  return 0;
}

int HoldStraightContact(Model& model, int i) {
  Segment seg;
  if (!ContactSegment(model, seg)) return 0;
  S_OBJ& o = model.objects[i];
  const Orientation orient = OrientationOf(seg.angle);
  if (orient != Orientation::kInclined) {
    if (IsLeaving(seg, orient, o)) return 0;
    if (orient == Orientation::kHorizontal)
      o.y = o.y_prev;
    else
      o.x = o.x_prev;
    return 0;
  }
  ProjectVelocity(o, seg.angle);
  const double len = std::sqrt(seg.a * seg.a + seg.b * seg.b);
  if (!(len > 0)) return 0;
  const double s_prev = (seg.a * o.x_prev + seg.b * o.y_prev + seg.c) / len;
  const double d0 = std::fabs(s_prev);
  // Foot of the perpendicular from the centre, along the unit normal (the
  // same point as solving the two line equations, without b²/a overflowing
  // on a nearly horizontal line).
  const Vec2 n{seg.a / len, seg.b / len};
  const double s_now = (seg.a * o.x + seg.b * o.y + seg.c) / len;
  const Vec2 p{o.x - s_now * n.x, o.y - s_now * n.y};
  if (d0 >= 0.0001 * o.r) {
    const double qx = o.x - p.x, qy = o.y - p.y;
    const double q = std::sqrt(qx * qx + qy * qy);
    if (q > 0) {
      o.x = p.x + d0 * qx / q;
      o.y = p.y + d0 * qy / q;
    } else {
      // Centre on the line: go back to the side the ball came from.
      const double side = s_prev >= 0 ? 1.0 : -1.0;
      o.x = p.x + side * d0 * n.x;
      o.y = p.y + side * d0 * n.y;
    }
  } else {
    o.x = p.x, o.y = p.y;
  }
  return 0;
}

// ---- arcs ----------------------------------------------------------------------

int FindArcContact(Model& model, int i) {
  EngineGlobals& e = model.engine;
  e.arc_contact_on = 0;
  double d = 0;
  const int slot = FirstTouchedArc(model, i, d);
  if (slot >= 0) {
    e.arc_contact_on = 1;
    e.arc_contact_index = slot;
    e.arc_contact_distance = d;
  }
  return 0;
}

int IsOnArcTrack(Model& model, int i) {
  double d = 0;
  return FirstTouchedArc(model, i, d) >= 0 ? 1 : 0;
}

int ApplyArcContactForces(Model& model, int i) {
  const EngineGlobals& e = model.engine;
  if (e.arc_contact_on != 1 || e.arc_contact_index < 0 || e.arc_contact_index >= kMaxElements) return 0;
  const int slot = e.arc_contact_index;
  const ArcTrack& arc = model.arc_tracks.rec[slot];
  if (arc.r == 0) return 0;
  S_OBJ& o = model.objects[i];
  ForceRecord& fr = model.forces[i];
  Vec2 ur, t;
  ArcDirections(arc, o, ur, t);
  const Vec2 fe{o.fx, o.fy};
  const double vt = o.vx * t.x + o.vy * t.y;
  const double ft = o.fx * t.x + o.fy * t.y;
  const double n = -(o.fx * ur.x + o.fy * ur.y) - o.m * vt * vt / arc.r;
  fr.written |= kWroteContacts;
  fr.arc_x[slot] = n * ur.x, fr.arc_y[slot] = n * ur.y;
  fr.own.x += n * ur.x, fr.own.y += n * ur.y;
  const double f = std::fabs(std::fabs(n) * arc.u), f0 = std::fabs(std::fabs(n) * arc.u0);
  if (std::fabs(vt) >= 1e-10) {
    const double fxm = std::fabs(f * t.x), fym = std::fabs(f * t.y);
    SetFrictionOpposing(fr, o, fxm, fym);
    SubtractFriction(o, fxm, fym);
    const double ft2 = o.fx * t.x + o.fy * t.y;
    if (vt * ((ft2 / o.m) * model.settings.dt + vt) < -1e-100 && !IsHeldByLink(model, i)) {
      o.fx = fe.x - ft * t.x;
      o.fy = fe.y - ft * t.y;
      o.vx = o.vy = 0;
      model.engine.stop_flag = 1;
      fr.friction_state = 2;
    }
  } else {
    fr.friction_state = 2;
    const double g = std::max(f, f0);
    double ft2 = 0;
    if (std::fabs(ft) > g) ft2 = ft <= 0 ? ft + g : ft - g;
    o.fx = fe.x - (ft - ft2) * t.x;
    o.fy = fe.y - (ft - ft2) * t.y;
  }
  return 0;
}

int ConstrainArcContactVelocity(Model& model, int i) {
  const EngineGlobals& e = model.engine;
  if (e.arc_contact_on != 1 || e.arc_contact_index < 0 || e.arc_contact_index >= kMaxElements) return 0;
  const ArcTrack& arc = model.arc_tracks.rec[e.arc_contact_index];
  S_OBJ& o = model.objects[i];
  double phi = 0;
  if (!PolarAngle(o.x - arc.x, o.y - arc.y, phi)) return 0;
  const double tau = TangentAngle(phi);
  if (std::fabs(tau) < 1e-20 || std::fabs(tau - kPi) < 1e-20) {
    o.vy = 0;
  } else if (std::fabs(tau - kPi / 2) < 1e-20 || std::fabs(tau - 3 * kPi / 2) < 1e-20) {
    o.vx = 0;
  } else {
    Vec2 ur, t;
    ArcDirections(arc, o, ur, t);
    const double w = std::sqrt(o.vx * o.vx + o.vy * o.vy);
    const double beta = VectorAngle(o.vx, o.vy);
    const double diff = std::fabs(beta - tau);
    if (diff < 1.8e-6 || std::fabs(diff - 2 * kPi) < 1.8e-6) {
      o.vx = w * t.x, o.vy = w * t.y;
    } else if (std::fabs(diff - kPi) < 1.8e-6) {
      o.vx = -w * t.x, o.vy = -w * t.y;
    } else {
      const double vt = o.vx * t.x + o.vy * t.y;
      o.vx = vt * t.x, o.vy = vt * t.y;
    }
  }
  return 0;
}

int BounceOffArcs(Model& model, int i) {
  const EngineGlobals& e = model.engine;
  const double dt = model.settings.dt;
  S_OBJ& o = model.objects[i];
  for (int slot = 0; ArcTrackScan(model, slot); ++slot) {
    if (!model.ElementEnabled(kArcTrack, slot)) continue;
    if (e.arc_contact_on == 1 && e.arc_contact_index == slot) continue;
    const ArcTrack& arc = model.arc_tracks.rec[slot];
    double d = 0, phi = 0;
    if (!TouchesArc(arc, o, d, phi)) continue;
    const double tau = TangentAngle(phi);
    if (std::fabs(tau) < 1e-20 || std::fabs(tau - kPi) < 1e-20) {
      o.y -= o.vy * dt;
      o.vy = -(1 - o.elastic) * o.vy_prev;
    } else if (std::fabs(tau - kPi / 2) < 1e-20 || std::fabs(tau - 3 * kPi / 2) < 1e-20) {
      o.x -= o.vx * dt;
      o.vx = -(1 - o.elastic) * o.vx_prev;
    } else {
      Vec2 ur, t;
      ArcDirections(arc, o, ur, t);
      const double vn = o.vx * ur.x + o.vy * ur.y;
      o.x -= vn * ur.x * dt, o.y -= vn * ur.y * dt;
      const double pt = o.vx_prev * t.x + o.vy_prev * t.y;
      const double pn = o.vx_prev * ur.x + o.vy_prev * ur.y;
      o.vx = pt * t.x - (1 - o.elastic) * pn * ur.x;
      o.vy = pt * t.y - (1 - o.elastic) * pn * ur.y;
    }
  }
  return 0;
}

int HoldArcContact(Model& model, int i) {
  const EngineGlobals& e = model.engine;
  if (e.arc_contact_on == 0) return 0;
  const int slot = e.arc_contact_index;
  if (slot < 0 || !ArcTrackScan(model, slot) || !model.ElementEnabled(kArcTrack, slot)) return 0;
  const ArcTrack& arc = model.arc_tracks.rec[slot];
  S_OBJ& o = model.objects[i];
  double dx = o.x - arc.x, dy = o.y - arc.y;
  if (dx > 1e70) dx = 0;
  if (dy > 1e70) dy = 0;
  const double d = std::sqrt(dx * dx + dy * dy);
  if (arc.r - d < -o.r || arc.r - d > o.r) return 0;
  if (!(d > 1e-20)) return 0;  // on the centre: no direction to hold along
  const double ux = dx / d, uy = dy / d, dd = e.arc_contact_distance;
  if (std::fabs(ux) < 1e-12) {
    o.y = arc.y + dd * uy;
  } else if (std::fabs(uy) < 1e-12) {
    o.x = arc.x + dd * ux;
  } else {
    o.x = arc.x + dd * ux;
    o.y = arc.y + dd * uy;
  }
  return 0;
}

int HitArcTrack(Model& model, int k, int px, int py) {
  if (k < 0 || k >= kMaxElements) return 0;
  const ArcTrack& arc = model.arc_tracks.rec[k];
  const ExperimentSettings& st = model.settings;
  if (!(st.scale > 0)) return 0;
  const double cx = arc.x / st.scale + st.origin_x, cy = st.origin_y - arc.y / st.scale;
  const double dist = std::hypot(px - cx, py - cy);
  if (std::fabs(dist - arc.r / st.scale) > 6) return 0;
  const double wx = (px - st.origin_x) * st.scale, wy = (st.origin_y - py) * st.scale;
  const double dx = wx - arc.x, dy = wy - arc.y;
  if (std::sqrt(dx * dx + dy * dy) < 1e-10) return 0;
  double phi = 0;
  if (!PolarAngle(dx, dy, phi)) return 0;
  return InArcRange(arc, phi) ? 1 : 0;
}

// ---- nails and ball pairs --------------------------------------------------

int CollideWithNails(Model& model, int i) {
  S_OBJ& o = model.objects[i];
  for (int k = 0; k < kMaxNails && model.nails[k].used != 0; ++k) {
    const DING_ZI& nail = model.nails[k];
    const double dx = nail.x - o.x, dy = nail.y - o.y;
    if (std::fabs(dx) > o.r || std::fabs(dy) > o.r || dx * dx + dy * dy > o.r * o.r) continue;
    const Vec2 n = ImpactNormal(dx, dy, o.vx, o.vy);
    const Vec2 t{-n.y, n.x};
    const double un = o.vx * n.x + o.vy * n.y;
    if (un < 0) break;  // moving away from this nail
    const double e = std::fabs(1 - o.elastic);
    const double ut = o.vx * t.x + o.vy * t.y;
    o.vx = -e * un * n.x + ut * t.x;
    o.vy = -e * un * n.y + ut * t.y;
  }
  return 0;
}

int SeparateBalls(Model& model, int i, int j) {
  S_OBJ& a = model.objects[i];
  S_OBJ& b = model.objects[j];
  const Vec2 n = ImpactNormal(b.x - a.x, b.y - a.y, a.vx - b.vx, a.vy - b.vy);
  const Vec2 t{-n.y, n.x};
  const double ui = a.vx * n.x + a.vy * n.y, wi = a.vx * t.x + a.vy * t.y;
  const double uj = b.vx * n.x + b.vy * n.y, wj = b.vx * t.x + b.vy * t.y;
  if (uj <= ui) {
    const double e = std::fabs((1 - b.elastic) * (1 - a.elastic));
    const double uj2 = (a.m * ui + b.m * uj + e * a.m * (ui - uj)) / (a.m + b.m);
    const double ui2 = uj2 + e * (uj - ui);
    b.vx = uj2 * n.x + wj * t.x, b.vy = uj2 * n.y + wj * t.y;
    a.vx = ui2 * n.x + wi * t.x, a.vy = ui2 * n.y + wi * t.y;
  } else {
    b.x = a.x + 1.001 * (a.r + b.r) * n.x;
    b.y = a.y + 1.001 * (a.r + b.r) * n.y;
  }
  return 0;
}

}  // namespace mech
