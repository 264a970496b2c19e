#include "optics/tracer/surface_index.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace optics {

namespace {

bool Finite(const BaseDataStruct& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// Fewer surfaces than this are quicker to test one by one than through boxes.
constexpr size_t kIndexFrom = 9;
constexpr uint32_t kNone = std::numeric_limits<uint32_t>::max();

// The ray as the box test sees it: its half-line from the direction point
// along the unit vector from start to direction, in double. False where the
// box test cannot vouch for IntersectSurface: a point that is not a number,
// a ray without a direction (it still meets arcs, towards angle 0), and a
// ray so nearly vertical that the intersection takes it for an upright line
// through its start, off its true line (see LineOf).
bool MakeReach(const DrawBaseRayDataStruct& ray, gfx::RayLine& r) {
  if (!Finite(ray.start) || !Finite(ray.direction)) return false;
  const double vx = static_cast<double>(ray.direction.x) - ray.start.x;
  const double vy = static_cast<double>(ray.direction.y) - ray.start.y;
  if (vx == 0 && vy == 0) return false;
  if (vx != 0 && std::fabs(vx) <= kUprightLineTolerance) return false;
  const double len = std::sqrt(vx * vx + vy * vy);
  if (!(len > 0) || !std::isfinite(len)) return false;
  r.ox = ray.direction.x;
  r.oy = ray.direction.y;
  r.ux = vx / len;
  r.uy = vy / len;
  r.inv_x = r.ux != 0 ? 1 / r.ux : 0;
  r.inv_y = r.uy != 0 ? 1 / r.uy : 0;
  return true;
}

// A hit found at least `entry` away cannot be nearer than `best` (the
// distance is a float: a relative millionth covers its rounding).
bool Beyond(double entry, float best) { return entry * (1 - 1e-6) > best; }

}  // namespace

SurfaceHit NearestByScan(std::span<const DrawObjectLineDataStruct> surfaces, const DrawBaseRayDataStruct& ray) {
  SurfaceHit best;
  for (const DrawObjectLineDataStruct& s : surfaces) {
    BaseDataStruct p;
    DrawObjectLineDataStruct::HitAngles angles;
    const int sd = DrawObjectLineDataStruct::IntersectSurface(ray, s, p, &angles);
    if (sd == 0 || !Finite(p)) continue;
    const float d = PointDistance(ray.direction, p);
    if (best.surface == nullptr || d < best.distance) best = {&s, p, sd, d, angles};
  }
  return best;
}

SurfaceIndex::SurfaceIndex(std::span<const DrawObjectLineDataStruct> surfaces) : surfaces_(surfaces) {
  if (surfaces.size() < kIndexFrom) return;
  std::vector<gfx::SearchBox> boxes(surfaces.size());
  std::vector<uint32_t> items;
  items.reserve(surfaces.size());
  for (uint32_t i = 0; i < surfaces.size(); ++i) {
    const DrawObjectLineDataStruct& s = surfaces[i];
    double x0, y0, x1, y1;
    if (s.GeometryKind == kArc) {
      // The whole circle: every point the arc test reports lies on it.
      x0 = static_cast<double>(s.point1.x) - s.radius;
      x1 = static_cast<double>(s.point1.x) + s.radius;
      y0 = static_cast<double>(s.point1.y) - s.radius;
      y1 = static_cast<double>(s.point1.y) + s.radius;
    } else {
      x0 = std::min(s.start.x, s.end.x);
      x1 = std::max(s.start.x, s.end.x);
      y0 = std::min(s.start.y, s.end.y);
      y1 = std::max(s.start.y, s.end.y);
    }
    const double size = std::max({std::fabs(x0), std::fabs(x1), std::fabs(y0), std::fabs(y1)}) + (x1 - x0) + (y1 - y0);
    const double m = 1e-2 + 1e-5 * size;
    boxes[i] = {x0 - m, y0 - m, x1 + m, y1 + m, m};
    // No box vouches for a surface with a coordinate that is not a number
    // or an arc of negative radius.
    if (!(x0 <= x1 && y0 <= y1) || !std::isfinite(size)) {
      always_.push_back(i);
    } else {
      items.push_back(i);
    }
  }
  tree_.Build(boxes, std::move(items));
}

SurfaceHit SurfaceIndex::Nearest(const DrawBaseRayDataStruct& ray) const {
  gfx::RayLine r;
  if (surfaces_.size() < kIndexFrom || !MakeReach(ray, r)) {
    tests_ += surfaces_.size();
    return NearestByScan(surfaces_, ray);
  }
  SurfaceHit best;
  uint32_t best_index = kNone;
  for (uint32_t i : always_) Test(i, ray, best, best_index);
  // The half-line, started a margin behind its origin, enters the grown box
  // of a surface whose hit lies within the margin of the ray's line, ahead
  // of the direction point, and that hit is at least the entry away.
  tree_.Search([&](const gfx::SearchBox& b, double& at) { return gfx::EnterBox(r, b, 0, b.margin, at); },
               [&](const gfx::SearchBox&, double at) { return best.surface && Beyond(at, best.distance); },
               [&](uint32_t i) { Test(i, ray, best, best_index); });
  return best;
}

void SurfaceIndex::Test(uint32_t i, const DrawBaseRayDataStruct& ray, SurfaceHit& best, uint32_t& best_index) const {
  const DrawObjectLineDataStruct& s = surfaces_[i];
  ++tests_;
  BaseDataStruct p;
  DrawObjectLineDataStruct::HitAngles angles;
  const int sd = DrawObjectLineDataStruct::IntersectSurface(ray, s, p, &angles);
  if (sd == 0 || !Finite(p)) return;
  const float d = PointDistance(ray.direction, p);
  // Surfaces come in box order: of equal distances the earliest in the
  // list wins, as the plain search finds it.
  if (best.surface == nullptr || d < best.distance || (d == best.distance && i < best_index)) {
    best = {&s, p, sd, d, angles};
    best_index = i;
  }
}

}  // namespace optics
