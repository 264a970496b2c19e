/*
 * Computes the plane geometry of the scene: angles, distances, hit tests, crossings of rays with
 * straight and curved surfaces, and the stored form of lines and rays. Screen y grows downwards,
 * yet angles are in degrees counter-clockwise from the right, so conversions between the two flip
 * the sign of y. Straight crossings are worked out afresh from the end points in double, while an
 * arc keeps its two limiting angles in the k and b fields that otherwise hold slope and intercept.
 * Ray tests look onward from the ray's second point and report which side of the surface was met.
 * The record readers must consume fields in exactly the order the writers emit them.
 */
#include "optics/geometry/geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "platform/io/stream.h"
#include "platform/text/number.h"

namespace optics {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kRad = kPi / 180.0;

// Last serial handed out; it is unsigned so that running past the end wraps in a defined way.
uint32_t g_surface_serial = 0;

// The line through two points as the engine describes it: slope and
// intercept, or vertical with its x when the points are (almost) one above
// the other. Held in double; the crossing is rounded to float like the
// stored coordinates.
struct LineEq {
  bool vertical = false;
  // k and b mean something only when vertical is false, and x only when it is true.
  double k = 0, b = 0, x = 0;
};

// For (0, 10) and (20, 50) the slope is 40 / 20 = 2 and the intercept 10. Two equal points give a
// vertical line through the first, so there is no division by zero.
LineEq LineOf(const BaseDataStruct& a, const BaseDataStruct& c) {
  LineEq l;
  const double dx = static_cast<double>(c.x) - a.x;
  if (std::fabs(dx) > kUprightLineTolerance) {
    l.k = (static_cast<double>(c.y) - a.y) / dx;
    l.b = a.y - l.k * a.x;
  } else {
    l.vertical = true;
    l.x = a.x;
  }
  return l;
}

// Crossing of two unbounded lines; false for parallel lines.
bool CrossLines(const LineEq& l1, const LineEq& l2, BaseDataStruct& out) {
  double x, y;
  if (l1.vertical && l2.vertical) return false;
  if (l1.vertical) {
    x = l1.x;
    y = l2.k * x + l2.b;
  } else if (l2.vertical) {
    x = l2.x;
    y = l1.k * x + l1.b;
  } else {
    // Past this test the slopes differ by at least 1e-7, so when one line is nearly level the
    // other's slope is not zero and the divisions below are defined.
    if (std::fabs(l1.k - l2.k) < 1e-7) return false;
    // For a nearly level line y is simply its intercept, and x then comes from the steeper line.
    if (std::fabs(l1.k) < 1e-8) {
      y = l1.b;
      x = (y - l2.b) / l2.k;
    } else if (std::fabs(l2.k) < 1e-7) {
      y = l2.b;
      x = (y - l1.b) / l1.k;
    } else {
      x = (l2.b - l1.b) / (l1.k - l2.k);
      y = l1.k * x + l1.b;
    }
  }
  out = {static_cast<float>(x), static_cast<float>(y)};
  return true;
}

bool InClosedBox(const BaseDataStruct& p, const BaseDataStruct& a, const BaseDataStruct& c) {
  // The product is negative between the two corners and zero on an edge, whichever corner is
  // larger: 5 between 0 and 10 gives 5 * -5 = -25. Double keeps the product of large float
  // differences from overflowing.
  return (static_cast<double>(p.x) - a.x) * (static_cast<double>(p.x) - c.x) <= 0 &&
         (static_cast<double>(p.y) - a.y) * (static_cast<double>(p.y) - c.y) <= 0;
}

// The same with a margin of a thousandth of a pixel: points found by angle
// (cos 90 degrees is not exactly 0) still belong to a vertical or
// horizontal segment they lie on.
bool NearClosedBox(const BaseDataStruct& p, const BaseDataStruct& a, const BaseDataStruct& c) {
  constexpr double kMargin = 1e-3;
  return p.x >= std::min(a.x, c.x) - kMargin && p.x <= std::max(a.x, c.x) + kMargin &&
         p.y >= std::min(a.y, c.y) - kMargin && p.y <= std::max(a.y, c.y) + kMargin;
}

// Is the direction angle (seen from the centre) on the arc from a1
// counter-clockwise to a2?
bool OnArc(float angle, float a1, float a2) {
  // Without a wrap both ends belong to the arc.
  if (a1 < a2) return a1 <= angle && angle <= a2;
  // Here the arc passes through 0: from 300 to 40 it holds 350 and 10 but not 100. Equal limits
  // also land here and mean the whole circle except that one angle.
  return angle > a1 || angle < a2;
}

// Refreshes the fields derived from the end points and must follow any change to them. It
// overwrites k and b, so it must not run on an arc whose limits are already set. A vertical line
// leaves k and b as they were.
void SetLineFields(DrawObjectLineDataStruct& s) {
  s.angle = DirectionAngle(s.start, s.end);
  if (std::fabs(s.end.x - s.start.x) > 1e-6f) {
    s.vertical = 0;
    s.k = (s.end.y - s.start.y) / (s.end.x - s.start.x);
    s.b = s.start.y - s.k * s.start.x;
  } else {
    s.vertical = 1;
    s.vertical_x = s.start.x;
  }
}

// A ray's direction is a second point on its line, not a vector, so slope and angle come from the
// two points as for a segment.
void SetLineFields(DrawBaseRayDataStruct& r) {
  r.angle = LineAngle(r.start, r.direction);
  if (std::fabs(r.direction.x - r.start.x) > 1e-6f) {
    r.vertical = 0;
    r.k = (r.direction.y - r.start.y) / (r.direction.x - r.start.x);
    r.b = r.start.y - r.k * r.start.x;
  } else {
    r.vertical = 1;
    r.vertical_x = r.start.x;
  }
}

}  // namespace

void SetAxisOrigin(AxisOrigin& origin, int x, int y) {
  origin.x = x;
  origin.y = y;
}

// A coordinate past an int's range (a place a document stores, an origin
// dragged far) is held at the int's end.
int AxisToScreen(const AxisOrigin& origin, int value, int kind) {
  // Kind 1 is an x coordinate and kind 2 a y coordinate, which is flipped. With the origin at (20,
  // 300), x 280 becomes 300 and y 80 becomes 220. Other kinds give -1, which is also a possible
  // coordinate.
  if (kind == 1) return text::SaturateToInt(int64_t{value} + origin.x);
  if (kind == 2) return text::SaturateToInt(int64_t{origin.y} - value);
  return -1;
}

// Undoes AxisToScreen unless a value was held at an int's end. The y formula is the same both ways
// because the flip is its own inverse: 300 - 220 = 80.
int ScreenToAxis(const AxisOrigin& origin, int value, int kind) {
  if (kind == 1) return text::SaturateToInt(int64_t{value} - origin.x);
  if (kind == 2) return text::SaturateToInt(int64_t{origin.y} - value);
  return -1;
}

int Trunc(double v) { return text::TruncToInt(v); }

float Distance(float x1, float y1, float x2, float y2) {
  // Squares are taken in double, since coordinates around 1e30 would overflow float when squared.
  const double dx = static_cast<double>(x2) - x1, dy = static_cast<double>(y2) - y1;
  return static_cast<float>(std::sqrt(dx * dx + dy * dy));
}

float PointDistance(const BaseDataStruct& a, const BaseDataStruct& b) { return Distance(a.x, a.y, b.x, b.y); }

BaseDataStruct Midpoint(float x1, float y1, float x2, float y2) { return {(x1 + x2) * 0.5f, (y1 + y2) * 0.5f}; }
BaseDataStruct Midpoint(const BaseDataStruct& a, const BaseDataStruct& b) { return Midpoint(a.x, a.y, b.x, b.y); }

// Turns an angle into its cosine and sine once, so that callers placing several points along one
// direction can reuse them.
Heading HeadingOf(float angle_deg) {
  const double a = angle_deg * kRad;
  return {std::cos(a), std::sin(a)};
}

BaseDataStruct PointAlong(const BaseDataStruct& p, const Heading& h, float distance) {
  // Subtracting the sine makes 90 degrees point up the screen: 50 from (100, 100) at 90 degrees is
  // (100, 50). A negative distance goes backwards.
  return {static_cast<float>(p.x + distance * h.cos), static_cast<float>(p.y - distance * h.sin)};
}

BaseDataStruct PointAtAngle(float x, float y, float angle_deg, float distance) {
  return PointAlong({x, y}, HeadingOf(angle_deg), distance);
}

BaseDataStruct PointAtAngle(const BaseDataStruct& p, float angle_deg, float distance) {
  return PointAtAngle(p.x, p.y, angle_deg, distance);
}

float DirectionAngle(float x1, float y1, float x2, float y2) {
  const float dx = x2 - x1, dy = y2 - y1;
  // Level and upright directions are answered without trigonometry so that they come out as exact
  // angles. Coincident points give 0, which callers cannot tell from a direction to the right.
  if (dx == 0) {
    if (dy == 0) return 0;
    return dy > 0 ? 270 : 90;
  }
  if (dy == 0) return dx < 0 ? 180 : 0;
  // With y downwards atan2 measures clockwise, so the result is taken from 360 below: (0, 0) to
  // (10, 10) gives 45 and then 315.
  double r = std::atan2(static_cast<double>(dy), static_cast<double>(dx));
  if (r < 0) r += 2 * kPi;
  const float rf = static_cast<float>(r);
  float deg = static_cast<float>(360.0 - rf * 180.0 / kPi);
  // A direction just below the x axis rounds to 360: that is 0.
  if (deg >= 360) deg -= 360;
  // Just above the x axis r can round to a float slightly larger than two pi, which leaves about
  // -0.00001 degrees.
  if (deg < 0) deg = 0;
  return deg;
}

float DirectionAngle(const BaseDataStruct& a, const BaseDataStruct& b) { return DirectionAngle(a.x, a.y, b.x, b.y); }
float LineAngle(float x1, float y1, float x2, float y2) { return DirectionAngle(x1, y1, x2, y2); }
float LineAngle(const BaseDataStruct& a, const BaseDataStruct& b) { return DirectionAngle(a.x, a.y, b.x, b.y); }
float AngleSpan(float a, float b) { return b - a; }

// The smaller angle between two directions, from 0 to 180: 350 and 10 differ by 340, which becomes
// 20.
float AngleDifference(float a, float b) {
  float d = std::fabs(a - b);
  d = std::fmod(d, 360.0f);
  return d > 180 ? 360 - d : d;
}

// Corrects by a single turn, so the input must lie from -360 to below 720. The second test has to
// follow the first: a tiny negative angle rounds to 360 when 360 is added and must still become 0.
float WrapAngle(float a) {
  if (a < 0) a += 360;
  if (a >= 360) a -= 360;
  return a;
}

bool IsOnSegment(const BaseDataStruct& p, const BaseDataStruct& a, const BaseDataStruct& b, float tolerance) {
  // The tolerance limits the extra length of the detour through p, not the distance from the line.
  // On a segment 100 long, 0.5 admits a point almost 5 pixels beside the middle, since the detour
  // is then about 100.499.
  return PointDistance(a, b) + tolerance > PointDistance(p, a) + PointDistance(p, b);
}

// The corners may come in either order, and points on the edges count as inside.
bool IsInBox(const BaseDataStruct& p, float x1, float y1, float x2, float y2) {
  return (static_cast<double>(x2) - p.x) * (static_cast<double>(x1) - p.x) <= 0 &&
         (static_cast<double>(y2) - p.y) * (static_cast<double>(y1) - p.y) <= 0;
}

bool PointInPolygon(int x, int y, std::span<const BaseDataStruct> points) {
  // Even-odd rule at the pixel's centre over the truncated vertices.
  const double px = x + 0.5, py = y + 0.5;
  bool inside = false;
  const size_t n = points.size();
  // j trails i by one and starts at the last vertex, which closes the outline. With no vertices
  // the loop does not run and the answer is false.
  for (size_t i = 0, j = n - 1; i < n; j = i++) {
    const double xi = Trunc(points[i].x), yi = Trunc(points[i].y);
    const double xj = Trunc(points[j].x), yj = Trunc(points[j].y);
    // Vertices are whole numbers and py ends in a half, so no vertex lies on the scan line. Level
    // edges are passed over, and yj - yi below is not zero.
    if ((yi > py) != (yj > py)) {
      const double xc = xi + (py - yi) * (xj - xi) / (yj - yi);
      if (px < xc) inside = !inside;
    }
  }
  return inside;
}

namespace {
// Compares on which side of each segment the other's ends lie. Touching ends and overlapping
// collinear segments count as crossing.
bool SegmentsCross(double ax, double ay, double bx, double by, double cx, double cy, double dx, double dy) {
  auto orient = [](double px, double py, double qx, double qy, double rx, double ry) {
    const double v = (qx - px) * (ry - py) - (qy - py) * (rx - px);
    return (v > 0) - (v < 0);
  };
  // Only a bounding box test, so it proves that r is on the segment only once orient has returned
  // 0 for the three points.
  auto on = [](double px, double py, double qx, double qy, double rx, double ry) {
    return std::min(px, qx) <= rx && rx <= std::max(px, qx) && std::min(py, qy) <= ry && ry <= std::max(py, qy);
  };
  const int o1 = orient(ax, ay, bx, by, cx, cy), o2 = orient(ax, ay, bx, by, dx, dy);
  const int o3 = orient(cx, cy, dx, dy, ax, ay), o4 = orient(cx, cy, dx, dy, bx, by);
  if (o1 != o2 && o3 != o4) return true;
  if (o1 == 0 && on(ax, ay, bx, by, cx, cy)) return true;
  if (o2 == 0 && on(ax, ay, bx, by, dx, dy)) return true;
  if (o3 == 0 && on(cx, cy, dx, dy, ax, ay)) return true;
  if (o4 == 0 && on(cx, cy, dx, dy, bx, by)) return true;
  return false;
}
}  // namespace

bool PolygonIntersectsRect(int x1, int y1, int x2, int y2, std::span<const BaseDataStruct> points) {
  // Fewer than three points enclose no area and meet nothing.
  if (points.size() < 3) return false;
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  // A corner of the rectangle inside the polygon, a vertex inside the
  // rectangle, or an edge across a side.
  for (auto [cx, cy] : {std::pair{x1, y1}, {x2, y1}, {x1, y2}, {x2, y2}}) {
    if (PointInPolygon(cx, cy, points)) return true;
  }
  for (const BaseDataStruct& p : points) {
    const int px = Trunc(p.x), py = Trunc(p.y);
    if (px >= x1 && px <= x2 && py >= y1 && py <= y2) return true;
  }
  // The first corner is repeated at the end so that side s runs from entry s to s + 1.
  const double rx[5] = {double(x1), double(x2), double(x2), double(x1), double(x1)};
  const double ry[5] = {double(y1), double(y1), double(y2), double(y2), double(y1)};
  const size_t n = points.size();
  for (size_t i = 0; i < n; ++i) {
    const BaseDataStruct& a = points[i];
    const BaseDataStruct& b = points[(i + 1) % n];
    for (int s = 0; s < 4; ++s) {
      // Needed for shapes such as a long thin bar lying across the rectangle, where neither
      // outline has a corner inside the other.
      if (SegmentsCross(Trunc(a.x), Trunc(a.y), Trunc(b.x), Trunc(b.y), rx[s], ry[s], rx[s + 1], ry[s + 1])) {
        return true;
      }
    }
  }
  return false;
}

IntPoint ToIntPoint(float x, float y) { return {Trunc(x), Trunc(y)}; }

std::vector<IntPoint> ToIntPoints(std::span<const BaseDataStruct> points, bool closed) {
  // There is one entry more than there are points, even for an open shape, whose last entry keeps
  // its default value. Callers drawing an open shape must leave it out.
  std::vector<IntPoint> out(points.size() + 1);
  for (size_t i = 0; i < points.size(); ++i) out[i] = ToIntPoint(points[i].x, points[i].y);
  if (closed && !points.empty()) out[points.size()] = out[0];
  return out;
}

IntRect NormalizeRect(const IntRect& r) {
  // Corners at either end of an int have their middle in 64 bits.
  const int cx = static_cast<int>((int64_t{r.left} + r.right) / 2),
            cy = static_cast<int>((int64_t{r.top} + r.bottom) / 2);
  // Rebuilding the rectangle from its centre and absolute size puts the smaller edge first: left
  // 30 and right 10 have centre 20 and width 20, giving 10 and 30.
  const double w = std::abs(static_cast<double>(r.right) - r.left), h = std::abs(static_cast<double>(r.bottom) - r.top);
  return {Trunc(cx - w * 0.5), Trunc(cy - h * 0.5), Trunc(cx + w * 0.5), Trunc(cy + h * 0.5)};
}

// Increments before returning, so the first serial is 1.
int32_t TakeSurfaceSerial() { return static_cast<int32_t>(++g_surface_serial); }

// Takes no serial, which suits helper lines built during a calculation. For an arc the caller must
// afterwards set centre, radius and limits, because k and b are filled with slope and intercept
// here.
DrawObjectLineDataStruct MakeLine(const BaseDataStruct& a, const BaseDataStruct& b, int32_t kind) {
  DrawObjectLineDataStruct s;
  s.start = a;
  s.end = b;
  s.GeometryKind = kind;
  SetLineFields(s);
  return s;
}

DrawObjectLineDataStruct NewSegment(float x1, float y1, float x2, float y2) {
  DrawObjectLineDataStruct s = MakeLine({x1, y1}, {x2, y2});
  s.serial = TakeSurfaceSerial();
  return s;
}

DrawObjectLineDataStruct NewSegmentFromPoints(const BaseDataStruct& a, const BaseDataStruct& b) {
  return NewSegment(a.x, a.y, b.x, b.y);
}

// The copy is a new surface with its own serial. Only the end points, surface type and index carry
// over; arc data and orientation do not.
DrawObjectLineDataStruct CopySurface(const DrawObjectLineDataStruct& s) {
  DrawObjectLineDataStruct c = NewSegmentFromPoints(s.start, s.end);
  c.SurfaceType = s.SurfaceType;
  c.index = s.index;
  return c;
}

DrawBaseRayDataStruct CopyRay(const DrawBaseRayDataStruct& r) {
  DrawBaseRayDataStruct c = r;
  // Recomputed so that slope and angle fit the points even if those were changed in r without an
  // update.
  SetLineFields(c);
  return c;
}

DrawBaseRayDataStruct RayFromPoint(const DrawBaseRayDataStruct& r, const BaseDataStruct& p, float angle_deg) {
  return RayFromPoint(r, p, HeadingOf(angle_deg));
}

DrawBaseRayDataStruct RayFromPoint(const DrawBaseRayDataStruct& r, const BaseDataStruct& p, const Heading& h) {
  DrawBaseRayDataStruct c = r;
  // The start lies 10 behind p, giving the line two distinct points, and the direction point is p
  // itself, from where crossings are sought. At heading 0 from (100, 100) the ray runs from (90,
  // 100) to (100, 100). The other properties are inherited from r.
  c.start = PointAlong(p, h, -10);
  c.direction = p;
  SetLineFields(c);
  return c;
}

int SideOfSegment(const DrawObjectLineDataStruct& s, const BaseDataStruct& p) {
  const BaseDataStruct m = Midpoint(s.start, s.end);
  // Compares the direction from p to the middle with that of the segment. For (0, 0) to (10, 0), a
  // point below it at (5, 5) looks up at 90 degrees and gives side 1; one above gives 270 and side
  // 2. Points on the line itself also give 2.
  float d = DirectionAngle(p, m) - LineAngle(s.start, s.end);
  if (d < 0) d += 360;
  return (d > 0 && d < 180) ? 1 : 2;
}

BaseDataStruct PerpendicularFoot(const BaseDataStruct& p, const BaseDataStruct& a, const BaseDataStruct& b) {
  const DrawObjectLineDataStruct ab = MakeLine(a, b, kUnboundedLine);
  const float angle = LineAngle(a, b);
  float n;
  // Chooses the normal that points from p towards the line: below a line running right this is 0 +
  // 90, straight up.
  if (SideOfSegment(ab, p) == 1) {
    n = angle + 90;
    if (n > 360) n -= 360;
  } else {
    n = angle - 90;
    if (n < 0) n += 360;
  }
  // Both lines must be of the unbounded kind, because only that kind stores the crossing in foot
  // and accepts one beyond the end points.
  const DrawObjectLineDataStruct normal = MakeLine(PointAtAngle(p, n, -100), p, kUnboundedLine);
  BaseDataStruct foot = a;  // a degenerate line (a = b) has no foot but a itself
  normal.IntersectSegment(ab, &foot);
  return foot;
}

// Returns 1 for a crossing and 0 for none. The point is stored only when this line is unbounded,
// in which case the other line is treated as unbounded too.
int DrawObjectLineDataStruct::IntersectSegment(const DrawObjectLineDataStruct& other, BaseDataStruct* out) const {
  if (GeometryKind == kArc) {
    const BaseDataStruct f = PerpendicularFoot(point1, other.start, other.end);
    const float d = PointDistance(point1, f);
    if (d > radius) return 0;
    // Half the chord the line cuts from the circle: radius 50 and distance 30 give 40. The check
    // above keeps the root's argument from being negative.
    const float h = static_cast<float>(std::sqrt(static_cast<double>(radius) * radius - static_cast<double>(d) * d));
    const float a = LineAngle(other.start, other.end);
    for (const float sign : {1.0f, -1.0f}) {
      const BaseDataStruct c = PointAtAngle(f, a, sign * h);
      if (NearClosedBox(c, other.start, other.end) && OnArc(LineAngle(point1, c), k, b)) return 1;
    }
    return 0;
  }
  BaseDataStruct p;
  if (!CrossLines(LineOf(start, end), LineOf(other.start, other.end), p)) return 0;
  if (GeometryKind == kUnboundedLine) {
    if (out) *out = p;
    return 1;
  }
  return InClosedBox(p, start, end) && InClosedBox(p, other.start, other.end) ? 1 : 0;
}

// Returns 0 for no hit, otherwise side 1 or 2. The point may be written even when 0 is returned,
// so callers must test the result before using it; angles are set only on a hit.
int DrawObjectLineDataStruct::IntersectSurface(const DrawBaseRayDataStruct& ray, const DrawObjectLineDataStruct& s,
                                               BaseDataStruct& out, HitAngles* angles) {
  if (s.GeometryKind == kArc) {
    const float ray_angle = LineAngle(ray.start, ray.direction);
    const BaseDataStruct f = PerpendicularFoot(s.point1, ray.start, ray.direction);
    const float d = PointDistance(s.point1, f);
    if (d > s.radius) return 0;
    const float h = static_cast<float>(std::sqrt(static_cast<double>(s.radius) * s.radius - static_cast<double>(d) * d));
    BaseDataStruct p[2] = {PointAtAngle(f, ray_angle, h), PointAtAngle(f, ray_angle, -h)};
    int side[2] = {0, 0};
    float from_centre[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
      // Seen from the direction point, a crossing behind it differs from the ray's angle by about
      // 180 degrees.
      const bool ahead = AngleDifference(LineAngle(ray.direction, p[i]), ray_angle) < 0.5f;
      from_centre[i] = LineAngle(s.point1, p[i]);
      // A crossing that is behind or off the arc keeps side 0, which marks it as unusable in the
      // choice below.
      if (!ahead || !OnArc(from_centre[i], s.k, s.b)) continue;
      float t = from_centre[i] - 90;
      if (t < 0) t += 360;
      const float c = static_cast<float>(s.orientation);
      // Orientation counts only through its square: 1 or -1 gives length 100, while 2 gives -200,
      // which turns the tangent round and swaps the sides. With a positive length, side 1 is the
      // centre's side of the tangent.
      const DrawObjectLineDataStruct tangent = MakeLine(p[i], PointAtAngle(p[i], t, (2 - c * c) * 100));
      side[i] = SideOfSegment(tangent, ray.direction);
    }
    const int first = PointDistance(ray.direction, p[0]) < PointDistance(ray.direction, p[1]) ? 0 : 1;
    // Takes the nearer usable crossing, or the farther one if the nearer is behind the ray or off
    // the arc, as when a ray inside the circle has its back to the closer point.
    int chosen = side[first] != 0 ? first : (side[1 - first] != 0 ? 1 - first : -1);
    if (chosen < 0) return 0;
    out = p[chosen];
    if (std::fabs(out.x - ray.direction.x) < 0.5f && std::fabs(out.y - ray.direction.y) < 0.5f) return 0;
    // For an arc the second angle runs from the centre to the hit, along the normal; for a
    // straight surface below it is the angle of the surface itself.
    if (angles) *angles = {ray_angle, from_centre[chosen]};
    return side[chosen];
  }
  BaseDataStruct p;
  if (!CrossLines(LineOf(ray.start, ray.direction), LineOf(s.start, s.end), p)) return 0;
  out = p;
  if (!InClosedBox(p, s.start, s.end)) return 0;
  // Only what lies ahead of the direction point counts, and not the point
  // the ray has just left. The crossing lies on the ray's line, so seen from
  // the direction point it lies either along the ray (within 0.5 degree) or
  // behind it: the sign of the projection tells which, without angles.
  const double ahead = (static_cast<double>(p.x) - ray.direction.x) * (static_cast<double>(ray.direction.x) - ray.start.x) +
                       (static_cast<double>(p.y) - ray.direction.y) * (static_cast<double>(ray.direction.y) - ray.start.y);
  // Written as a negation so that a projection that is not a number is refused too, along with the
  // zero of a ray whose two points coincide.
  if (!(ahead > 0)) return 0;
  if (std::fabs(p.x - ray.direction.x) < 0.1f && std::fabs(p.y - ray.direction.y) < 0.1f) return 0;
  const float ray_angle = LineAngle(ray.start, ray.direction), surface_angle = LineAngle(s.start, s.end);
  if (angles) *angles = {ray_angle, surface_angle};
  float d = ray_angle - surface_angle;
  if (d < 0) d += 360;
  // For a surface running right at angle 0, a ray going up at 90 gives side 1 and one going down
  // at 270 gives side 2, in agreement with SideOfSegment.
  return (d > 0 && d < 180) ? 1 : 2;
}

// Tests the four sides only, so a segment lying wholly inside the rectangle gives false.
bool SegmentCrossesRect(const DrawObjectLineDataStruct& s, float x1, float y1, float x2, float y2) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  const DrawObjectLineDataStruct sides[4] = {
      MakeLine({x1, y1}, {x1, y2}), MakeLine({x1, y1}, {x2, y1}), MakeLine({x2, y2}, {x2, y1}),
      MakeLine({x2, y2}, {x1, y2})};
  for (const auto& side : sides) {
    if (s.IntersectSegment(side, nullptr)) return true;
  }
  return false;
}

bool SegmentPointsCrossRect(const BaseDataStruct& a, const BaseDataStruct& b, float x1, float y1, float x2,
                            float y2) {
  return SegmentCrossesRect(MakeLine(a, b), x1, y1, x2, y2);
}

bool TextToBool(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return false;
  const size_t last = text.find_last_not_of(" \t");
  // Only 是 is true after outer spaces and tabs are dropped; other text, including empty text, is
  // false.
  return text.substr(first, last - first + 1) == "是";
}

std::string BoolToText(bool v) { return v ? "是" : "否"; }

std::string TrimControls(std::string_view text) {
  // The cast keeps UTF-8 bytes from 0x80 up from being negative where char is signed, which would
  // make them count as blanks and cut Chinese text.
  auto blank = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return std::string(text);
}

// The layout is fixed at 88 bytes, so a change here must be matched in ReadSurfaceRecord.
void WriteSurfaceRecord(io::Writer& w, const DrawObjectLineDataStruct& s) {
  w.WriteFloat32(s.start.x);
  w.WriteFloat32(s.start.y);
  w.WriteFloat32(s.end.x);
  w.WriteFloat32(s.end.y);
  w.WriteFloat32(s.k);
  w.WriteFloat32(s.b);
  w.WriteFloat32(s.angle);
  w.WriteByte(s.vertical);
  // Fills the single flag byte up to four bytes; the reader skips these three.
  for (int i = 0; i < 3; ++i) w.WriteByte(0);
  w.WriteFloat32(s.vertical_x);
  w.WriteInt32(s.SurfaceType);
  w.WriteInt32(s.GeometryKind);
  w.WriteInt32(s.orientation);
  w.WriteFloat32(s.index);
  w.WriteInt32(s.serial);
  w.WriteFloat32(s.radius);
  w.WriteInt32(s.reserved);
  w.WriteFloat32(s.point1.x);
  w.WriteFloat32(s.point1.y);
  w.WriteFloat32(s.point2.x);
  w.WriteFloat32(s.point2.y);
  w.WriteInt32(0);
  w.WriteInt32(0);
}

DrawObjectLineDataStruct ReadSurfaceRecord(io::Reader& r) {
  DrawObjectLineDataStruct s;
  ReadPoints(r, std::span(&s.start, 1));
  ReadPoints(r, std::span(&s.end, 1));
  // The stored values are kept and not derived from the points again, because for an arc k and b
  // are its limiting angles.
  s.k = r.ReadFloat32();
  s.b = r.ReadFloat32();
  s.angle = r.ReadFloat32();
  s.vertical = r.ReadByte();
  r.Skip(3);
  s.vertical_x = r.ReadFloat32();
  s.SurfaceType = r.ReadInt32();
  s.GeometryKind = r.ReadInt32();
  s.orientation = r.ReadInt32();
  s.index = r.ReadFloat32();
  s.serial = r.ReadInt32();
  // Radius and points must be finite; anything else throws and abandons the record.
  s.radius = ReadFiniteFloat(r);
  s.reserved = r.ReadInt32();
  ReadPoints(r, std::span(&s.point1, 1));
  ReadPoints(r, std::span(&s.point2, 1));
  r.Skip(8);
  return s;
}

// Eighty bytes in the order ReadRayRecord expects, including the zeros that hold the label's place
// and the end of the record.
void WriteRayRecord(io::Writer& w, const DrawBaseRayDataStruct& ray) {
  w.WriteFloat32(ray.start.x);
  w.WriteFloat32(ray.start.y);
  w.WriteFloat32(ray.direction.x);
  w.WriteFloat32(ray.direction.y);
  w.WriteFloat32(ray.k);
  w.WriteFloat32(ray.b);
  w.WriteFloat32(ray.angle);
  w.WriteByte(ray.vertical);
  for (int i = 0; i < 3; ++i) w.WriteByte(0);
  w.WriteFloat32(ray.vertical_x);
  w.WriteFloat32(ray.index_factor);
  w.WriteInt32(ray.color);
  w.WriteByte(ray.merge);
  for (int i = 0; i < 3; ++i) w.WriteByte(0);
  w.WriteInt32(ray.source_kind);
  w.WriteInt32(0);  // the label lives in memory only
  w.WriteInt32(ray.source_group);
  w.WriteInt32(ray.last_serial);
  w.WriteInt32(ray.line_width);
  w.WriteInt32(0);
  w.WriteInt32(0);
  w.WriteInt32(0);
}

// No count is written, so the reader must already know how many points follow.
void WritePoints(io::Writer& w, std::span<const BaseDataStruct> points) {
  for (const BaseDataStruct& p : points) {
    w.WriteFloat32(p.x);
    w.WriteFloat32(p.y);
  }
}

float ReadFiniteFloat(io::Reader& r) {
  const float v = r.ReadFloat32();
  if (!std::isfinite(v)) throw RecordDamaged("位置或大小不是有限的数");
  return v;
}

// The span's size sets how many points are read. On a damaged value the exception leaves the
// points before it already filled.
void ReadPoints(io::Reader& r, std::span<BaseDataStruct> points) {
  for (BaseDataStruct& p : points) {
    p.x = ReadFiniteFloat(r);
    p.y = ReadFiniteFloat(r);
  }
}

DrawBaseRayDataStruct ReadRayRecord(io::Reader& r) {
  DrawBaseRayDataStruct ray;
  ReadPoints(r, std::span(&ray.start, 1));
  ReadPoints(r, std::span(&ray.direction, 1));
  ray.k = r.ReadFloat32();
  ray.b = r.ReadFloat32();
  ray.angle = r.ReadFloat32();
  ray.vertical = r.ReadByte();
  r.Skip(3);
  ray.vertical_x = r.ReadFloat32();
  ray.index_factor = r.ReadFloat32();
  ray.color = r.ReadInt32();
  ray.merge = r.ReadByte();
  r.Skip(3);
  ray.source_kind = r.ReadInt32();
  // Passes over the label's four bytes, leaving the label at its default.
  r.Skip(4);
  ray.source_group = r.ReadInt32();
  ray.last_serial = r.ReadInt32();
  ray.line_width = r.ReadInt32();
  r.Skip(12);
  return ray;
}

}  // namespace optics
