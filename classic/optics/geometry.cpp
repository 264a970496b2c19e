#include "classic/optics/geometry.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/text/number.h"

namespace light {

namespace {

// A direction of atan2, put into [0, 2pi) as the stored float32. Where the
// arc tangent has no answer (infinite or undefined differences) the result
// is 0: a message box from inside drawing or tracing would stop every
// repaint and drag behind it, and no caller relies on the value.
float AtanDirection(double dy, double dx) {
  if (!std::isfinite(dy) || !std::isfinite(dx)) return 0;
  float a = static_cast<float>(std::atan2(dy, dx));
  if (a < 0) a = static_cast<float>(a + kTwoPi);
  return a;
}

// Two reduced directions (each in [0, pi) give or take a rounding) are
// parallel when they lie within 1e-6 of each other, counted around pi so a
// direction just below pi meets one just above 0.
bool ParallelReduced(double a, double b) {
  double d = std::fmod(std::abs(a - b), kPi);
  if (!std::isfinite(d)) return true;
  return std::min(d, kPi - d) < 1e-6;
}

double Reduced(double angle) { return angle >= kPi ? angle - kPi : angle; }

// Float32 coordinates of magnitude m are only good to a few units in their
// last place, so a meeting point computed from them can land a little off
// the ray's start or a face's end. This much along the ray counts as the
// start itself: far above that rounding, and far below the 1.0 model unit
// under which the tracer ignores a hit anyway.
// The first largest of the values, as std::max of a list gives it, without
// the list: this runs for every face a ray is tested against.
double Largest(const std::array<double, 6>& v) {
  double m = v[0];
  for (size_t i = 1; i < v.size(); ++i) {
    if (m < v[i]) m = v[i];
  }
  return m;
}

double StartSlack(double m) { return std::min(0.5, std::max(1.0, m) * (1.0 / 32768.0)); }

double Cross(double ax, double ay, double bx, double by) { return ax * by - ay * bx; }

SurfaceRecord EdgeFace(const ModelFrame& f, int xa, int ya, int xb, int yb) {
  SurfaceRecord s;
  s.x1 = static_cast<float>((int64_t{xa} - f.OriginX) * f.Scale);
  s.y1 = static_cast<float>((int64_t{f.OriginY} - ya) * f.Scale);
  s.x2 = static_cast<float>((int64_t{xb} - f.OriginX) * f.Scale);
  s.y2 = static_cast<float>((int64_t{f.OriginY} - yb) * f.Scale);
  s.angle = VectorAngle(static_cast<float>(xa), static_cast<float>(ya), static_cast<float>(xb),
                        static_cast<float>(yb));
  if (!NearVerticalAngle(s.angle)) LineThroughPoints(s.x1, s.y1, s.x2, s.y2, s.slope, s.intercept);
  return s;
}

// Crossings of a ray to the right from the test point with the closed
// outline through the corners.
int Crossings(const ModelFrame& f, const int* xs, const int* ys, int n, int px, int py) {
  TraceRayRecord ray;
  ray.x = static_cast<float>((int64_t{px} - f.OriginX) * f.Scale);
  ray.y = static_cast<float>((int64_t{f.OriginY} - py) * f.Scale);
  ray.angle = 0;
  ray.slope = 0;
  ray.intercept = ray.y;
  int count = 0;
  for (int i = 0; i < n; ++i) {
    const int j = (i + 1) % n;
    ModelPoint p;
    count += RayHitsSegment(EdgeFace(f, xs[i], ys[i], xs[j], ys[j]), ray, p);
  }
  return count;
}

}  // namespace

ModelFrame FrameOf(const ObjectTables& t) { return ModelFrame{t.OriginX, t.OriginY, t.Scale}; }

int trunc32(double v) { return text::TruncToInt(v); }

float VectorAngle(float x1, float y1, float x2, float y2) {
  const float dx = x2 - x1;
  const float dy = y1 - y2;
  if (dx == 0 && dy == 0) return 0;
  if (dy == 0 && dx > 0) return 0;
  if (dy == 0 && dx < 0) return 3.1415927f;
  if (dx == 0 && dy > 0) return 1.5707964f;
  if (dx == 0 && dy < 0) return 4.712389f;
  return AtanDirection(dy, dx);
}

float ModelVectorAngle(float x1, float y1, float x2, float y2) {
  const float dx = x2 - x1;
  const float dy = y2 - y1;
  if (dx == 0 && dy > 0) return 1.5707964f;
  if (dx == 0 && dy < 0) return 4.712389f;
  return AtanDirection(dy, dx);
}

float PointDistance(float x1, float y1, float x2, float y2) {
  const double dx = static_cast<double>(x2) - x1, dy = static_cast<double>(y2) - y1;
  return static_cast<float>(std::sqrt(dx * dx + dy * dy));
}

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

void LineThroughPoints(float x1, float y1, float x2, float y2, float& slope, float& intercept) {
  const float dx = x2 - x1;
  slope = dx == 0 ? 0.0f : static_cast<float>((static_cast<double>(y2) - y1) / dx);
  intercept = static_cast<float>(y1 - static_cast<double>(slope) * x1);
}

void LineFromPointAngle(float x, float y, float angle, float& slope, float& intercept) {
  slope = static_cast<float>(std::tan(static_cast<double>(angle)));
  intercept = static_cast<float>(y - static_cast<double>(slope) * x);
}

float WrapAngle(double a) {
  if (!std::isfinite(a)) return 0;
  a = std::fmod(a, kTwoPi);
  if (a < 0) a += kTwoPi;
  const float f = static_cast<float>(a);
  // Just below 2pi rounds up to it in float32; that direction is 0.
  return static_cast<double>(f) >= kTwoPi ? 0.0f : f;
}

double AngleGap(double a, double b) {
  const double d = std::fmod(std::abs(a - b), kTwoPi);
  if (!std::isfinite(d)) return kPi;
  return std::min(d, kTwoPi - d);
}

bool NearVerticalAngle(double angle) {
  return std::abs(angle - kHalfPi) <= 1e-6 || std::abs(angle - kThreeHalfPi) <= 1e-6;
}

bool VerticalBySine(double angle) {
  const double s = std::sin(angle);
  return std::abs(s - 1) < 1e-6 || std::abs(s + 1) < 1e-6;
}

int LineIntersection(const SurfaceRecord& s, const TraceRayRecord& r, ModelPoint& point) {
  if (ParallelReduced(Reduced(s.angle), Reduced(r.angle))) return 0;
  double x, y;
  if (VerticalBySine(s.angle)) {
    x = s.x1;
    y = static_cast<double>(r.slope) * x + r.intercept;
  } else if (VerticalBySine(r.angle)) {
    x = r.x;
    y = static_cast<double>(s.slope) * x + s.intercept;
  } else if (std::abs(static_cast<double>(r.slope) - s.slope) > 1e-6) {
    const double dk = static_cast<double>(r.slope) - s.slope;
    const double db = static_cast<double>(s.intercept) - r.intercept;
    x = db / dk;
    y = db * s.slope / dk + s.intercept;
  } else {
    return 0;
  }
  point = {static_cast<float>(x), static_cast<float>(y)};
  return 1;
}

// Solved along the ray and along the face rather than from the two lines'
// slopes: a ray within a thousandth of a radian of vertical then still
// meets a face where it really does, and "ahead of the start" is the sign
// of the distance along the ray, which needs no window around 0 and 2pi.
RayHeading HeadingOf(const TraceRayRecord& r) {
  const double a = r.angle;
  return {std::cos(a), std::sin(a), Reduced(a)};
}

int RayHitsSegment(const SurfaceRecord& s, const TraceRayRecord& r, ModelPoint& point) {
  return RayHitsSegment(s, r, HeadingOf(r), point);
}

int RayHitsSegment(const SurfaceRecord& s, const TraceRayRecord& r, const RayHeading& h, ModelPoint& point) {
  const double dx = h.dx, dy = h.dy;
  const double ex = static_cast<double>(s.x2) - s.x1, ey = static_cast<double>(s.y2) - s.y1;
  const double denom = Cross(dx, dy, ex, ey);
  if (denom == 0 || !std::isfinite(denom)) return 0;
  const double wx = static_cast<double>(s.x1) - r.x, wy = static_cast<double>(s.y1) - r.y;
  const double t = Cross(wx, wy, ex, ey) / denom;
  double u = Cross(wx, wy, dx, dy) / denom;
  // Most faces lie behind the ray or beside it: they are passed before the
  // parallel test and the slack (never more than 0.5) are worked out.
  if (!(t > 0)) return 0;
  const double length = std::sqrt(ex * ex + ey * ey);
  if (!(u >= -0.5 / length && u <= 1 + 0.5 / length)) return 0;
  if (ParallelReduced(Reduced(s.angle), h.reduced)) return 0;
  const double m =
      Largest({std::abs(r.x), std::abs(r.y), std::abs(s.x1), std::abs(s.y1), std::abs(s.x2), std::abs(s.y2)});
  const double slack = StartSlack(m);
  const double u_slack = slack / length;
  if (!(u >= -u_slack && u <= 1 + u_slack)) return 0;
  if (!(t > slack)) return 0;
  u = std::clamp(u, 0.0, 1.0);
  point = {static_cast<float>(s.x1 + u * ex), static_cast<float>(s.y1 + u * ey)};
  return 1;
}

bool OnArc(const ArcSpec& a, double direction) {
  if (a.start_angle <= direction && direction <= a.end_angle) return true;
  if (a.start_angle < 0 && direction - kTwoPi >= a.start_angle) return true;
  return a.end_angle > kTwoPi && direction + kTwoPi <= a.end_angle;
}

int RayHitsArc(const ArcSpec& a, const TraceRayRecord& r, ModelPoint& point) {
  return RayHitsArc(a, r, HeadingOf(r), point);
}

namespace {

// The point where the ray's line meets the circle first, more than the
// start slack ahead and where on_arc takes it. The nearer of the two
// meeting points comes first: when it is on the arc the farther one is not
// needed (the two are one point when the line touches the circle).
template <class OnTheArc>
int FirstOnArc(const ArcSpec& a, const TraceRayRecord& r, const RayHeading& h, ModelPoint& point,
               OnTheArc&& on_arc) {
  const double dx = h.dx, dy = h.dy;
  const double fx = static_cast<double>(r.x) - a.cx, fy = static_cast<double>(r.y) - a.cy;
  const double b = fx * dx + fy * dy;
  const double c = fx * fx + fy * fy - static_cast<double>(a.radius) * a.radius;
  const double disc = b * b - c;
  if (!(disc >= 0) || !std::isfinite(disc)) return 0;
  const double root = std::sqrt(disc);
  const double m = Largest({std::abs(r.x), std::abs(r.y), std::abs(a.cx) + std::abs(a.radius),
                            std::abs(a.cy) + std::abs(a.radius), 0.0, 0.0});
  const double slack = StartSlack(m);
  for (const double t : {-b - root, -b + root}) {
    // A candidate at the start is the point the ray leaves from; one behind
    // it is not in its way.
    if (!(t > slack)) continue;
    const ModelPoint p{static_cast<float>(r.x + t * dx), static_cast<float>(r.y + t * dy)};
    if (!on_arc(p)) continue;
    point = p;
    return 1;
  }
  return 0;
}

// A quotient of the offsets that grows with the direction's angle: 0 at
// direction 0, 1 at pi/2, 2 at pi, 3 at 3pi/2, approaching 4 at 2pi. It
// grows at least half as fast as the angle and at most as fast.
double PseudoAngle(double dx, double dy) {
  if (dy >= 0) return dx >= 0 ? dy / (dx + dy) : 1 + dx / (dx - dy);
  return dx < 0 ? 2 + dy / (dx + dy) : 3 + dx / (dx - dy);
}

double PseudoOfTurn(double angle) {
  if (angle <= 0) return 0;
  if (angle >= kTwoPi) return 4;
  return PseudoAngle(std::cos(angle), std::sin(angle));
}

// A point's float32 angle lies within a millionth of a radian of its
// direction (the float32 offsets, the arc tangent and its rounding to
// float32 together); a point whose pseudo-angle is this far from every end
// is on the same side of each as its float32 angle is.
constexpr double kEdgeBand = 1e-5;

}  // namespace

int RayHitsArc(const ArcSpec& a, const TraceRayRecord& r, const RayHeading& h, ModelPoint& point) {
  return FirstOnArc(a, r, h, point,
                    [&](ModelPoint p) { return OnArc(a, ModelVectorAngle(a.cx, a.cy, p.x, p.y)); });
}

ArcSpan SpanOf(const ArcSpec& a) {
  ArcSpan s;
  s.arc = a;
  const double a1 = a.start_angle, a2 = a.end_angle;
  s.edges[static_cast<size_t>(s.edge_count++)] = 0;
  // The directions in [lo, hi] as far as they lie in [0, 2pi]; each of the
  // three tests of OnArc gives one such run (a comparison with NaN takes
  // no direction).
  auto take = [&](double lo, double hi) {
    lo = std::max(lo, 0.0);
    hi = std::min(hi, kTwoPi);
    if (!(lo <= hi)) return;
    const size_t k = static_cast<size_t>(s.turn_count++);
    s.turns[k] = {lo, hi};
    s.spans[k] = {PseudoOfTurn(lo), PseudoOfTurn(hi)};
    s.edges[static_cast<size_t>(s.edge_count++)] = s.spans[k].lo;
    s.edges[static_cast<size_t>(s.edge_count++)] = s.spans[k].hi;
  };
  if (a1 <= a2) take(a1, a2);
  if (a1 < 0) take(a1 + kTwoPi, kTwoPi);
  if (a2 > kTwoPi) take(0, a2 - kTwoPi);
  return s;
}

bool OnArc(const ArcSpan& s, ModelPoint p, uint64_t& angles) {
  // The offsets as ModelVectorAngle takes them, in float32.
  const float fx = p.x - s.arc.cx, fy = p.y - s.arc.cy;
  const double q = PseudoAngle(fx, fy);
  bool near_edge = !(std::isfinite(q) && (fx != 0 || fy != 0));
  for (int i = 0; i < s.edge_count && !near_edge; ++i) {
    const double e = s.edges[static_cast<size_t>(i)];
    near_edge = std::abs(q - e) < kEdgeBand || 4 - q + e < kEdgeBand;
  }
  if (near_edge) {
    ++angles;
    return OnArc(s.arc, ModelVectorAngle(s.arc.cx, s.arc.cy, p.x, p.y));
  }
  for (int i = 0; i < s.turn_count; ++i) {
    const ArcSpan::Turn& t = s.spans[static_cast<size_t>(i)];
    if (t.lo <= q && q <= t.hi) return true;
  }
  return false;
}

int RayHitsArc(const ArcSpan& s, const TraceRayRecord& r, const RayHeading& h, ModelPoint& point,
               uint64_t& angles) {
  return FirstOnArc(s.arc, r, h, point, [&](ModelPoint p) { return OnArc(s, p, angles); });
}

bool ArcBox(const ArcSpan& s, double& x0, double& y0, double& x1, double& y1) {
  const double cx = s.arc.cx, cy = s.arc.cy, r = std::abs(static_cast<double>(s.arc.radius));
  bool any = false;
  auto hold = [&](double angle) {
    const double x = cx + r * std::cos(angle), y = cy + r * std::sin(angle);
    x0 = any ? std::min(x0, x) : x;
    x1 = any ? std::max(x1, x) : x;
    y0 = any ? std::min(y0, y) : y;
    y1 = any ? std::max(y1, y) : y;
    any = true;
  };
  for (int i = 0; i < s.turn_count; ++i) {
    const ArcSpan::Turn& t = s.turns[static_cast<size_t>(i)];
    hold(t.lo);
    hold(t.hi);
    // The circle's outermost points in the run: right, top, left, bottom.
    for (int k = 0; k <= 4; ++k) {
      if (t.lo < k * kHalfPi && k * kHalfPi < t.hi) hold(k * kHalfPi);
    }
  }
  return any;
}

bool InSector(const ArcSpec& a, int px, int py) {
  double theta = VectorAngle(a.cx, a.cy, static_cast<float>(px), static_cast<float>(py));
  if (a.start_angle < 0 && theta - kTwoPi > a.start_angle) {
    theta -= kTwoPi;
  } else if (a.end_angle > kTwoPi && theta + kTwoPi < a.end_angle) {
    theta += kTwoPi;
  }
  return PointDistance(a.cx, a.cy, static_cast<float>(px), static_cast<float>(py)) < a.radius &&
         a.start_angle < theta && theta < a.end_angle;
}

bool PointInTriangle(const ModelFrame& f, int x1, int y1, int x2, int y2, int x3, int y3, int px, int py) {
  const int xs[3] = {x1, x2, x3}, ys[3] = {y1, y2, y3};
  return Crossings(f, xs, ys, 3, px, py) == 1;
}

bool PointInQuadrilateral(const ModelFrame& f, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4,
                          int px, int py) {
  const int xs[4] = {x1, x2, x3, x4}, ys[4] = {y1, y2, y3, y4};
  const int n = Crossings(f, xs, ys, 4, px, py);
  return n == 1 || n == 3;
}

bool ArcHit(const ModelFrame& f, const ArcSpec& a, int px, int py) {
  if (!InSector(a, px, py)) return false;
  const double r = a.radius;
  return !PointInTriangle(f, trunc32(a.cx), trunc32(a.cy), trunc32(a.cx + r * std::cos(a.start_angle)),
                          trunc32(a.cy - r * std::sin(a.start_angle)),
                          trunc32(a.cx + r * std::cos(a.end_angle)),
                          trunc32(a.cy - r * std::sin(a.end_angle)), px, py);
}

bool InQuadrilateralOutsideSector(const ModelFrame& f, const ArcSpec& a, int x1, int y1, int x2, int y2,
                                  int x3, int y3, int x4, int y4, int px, int py) {
  return PointInQuadrilateral(f, x1, y1, x2, y2, x3, y3, x4, y4, px, py) && !InSector(a, px, py);
}

}  // namespace light
