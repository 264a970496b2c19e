#include "classic/optics/face_index.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace light {

namespace {

// Fewer faces than this are quicker to test one by one than through boxes.
constexpr size_t kIndexFrom = 9;

// The ray as the box test sees it: the line through its start along its
// heading (the cosine and sine the face tests use), and how far the face
// tests' rounding may carry a hit off that line for a start this far out.
struct Reach {
  gfx::RayLine line;
  double margin;
};

bool MakeReach(const TraceRayRecord& ray, const RayHeading& h, Reach& r) {
  const double ox = ray.x, oy = ray.y;
  if (!std::isfinite(ox) || !std::isfinite(oy) || !std::isfinite(h.dx) || !std::isfinite(h.dy)) return false;
  r = {{ox, oy, h.dx, h.dy, h.dx != 0 ? 1 / h.dx : 0, h.dy != 0 ? 1 / h.dy : 0},
       1e-5 * (std::abs(ox) + std::abs(oy))};
  return true;
}

// A hit of a face in the box lies within margin + r.margin of a point q of
// the ray's line (the point next to it), and q lies in the box grown by
// r.margin, no further back than that distance behind the start. So q is
// at least `entry` along the ray, and the hit at least entry less that
// distance from the start; false when the line misses the grown box there.
bool Entry(const Reach& r, const gfx::SearchBox& b, double& entry) {
  return gfx::EnterBox(r.line, b, r.margin, b.margin + r.margin, entry);
}

// Whether every hit in a box entered at `entry` lies further than `best`:
// the distance of a hit is a float, rounded by less than a millionth.
bool Beyond(const Reach& r, const gfx::SearchBox& b, double entry, const FaceHit& best) {
  return best.face >= 0 && (entry - b.margin - r.margin) * (1 - 1e-6) > best.distance;
}

bool Finite(std::initializer_list<double> values) {
  return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

}  // namespace

bool IsArcKind(int32_t kind) {
  return kind == kArcBlock || kind == kArcSlab || kind == kConvexMirror || kind == kConcaveMirror;
}

bool MeetFace(const FaceSet& set, int i, const TraceRayRecord& ray, const RayHeading& heading, FaceHit& hit) {
  const size_t at = static_cast<size_t>(i);
  const SurfaceRecord& s = set.faces[at];
  ModelPoint p;
  int met = 0;
  if (!IsArcKind(s.kind)) {
    met = RayHitsSegment(s, ray, heading, p);
  } else if (set.has_arc[at]) {
    met = RayHitsArc(set.arcs[at], ray, heading, p);
  }
  if (met == 0) return false;
  const float d = PointDistance(p.x, p.y, ray.x, ray.y);
  if (!(d > 1.0f)) return false;
  hit = {i, d, p};
  return true;
}

FaceHit NearestFaceByScan(const FaceSet& set, const TraceRayRecord& ray) {
  const RayHeading heading = HeadingOf(ray);
  FaceHit best;
  const int n = static_cast<int>(set.faces.size());
  for (int i = 0; i < n; ++i) {
    FaceHit h;
    if (MeetFace(set, i, ray, heading, h) && (best.face < 0 || h.distance < best.distance)) best = h;
  }
  return best;
}

void FaceIndex::Build(const FaceSet& set) {
  always_.clear();
  faces_tested = 0;
  faces_ = set.faces.size();
  scan_ = faces_ < kIndexFrom;
  if (scan_) {
    tree_.Build({}, {});
    return;
  }
  std::vector<gfx::SearchBox> boxes(faces_);
  std::vector<uint32_t> items;
  for (uint32_t i = 0; i < faces_; ++i) {
    const SurfaceRecord& s = set.faces[i];
    double x0, y0, x1, y1, slack;
    if (IsArcKind(s.kind)) {
      // An arc face whose arc could not be worked out is never met.
      if (!set.has_arc[i]) continue;
      // The whole circle: every point the arc test reports lies on it.
      const ArcSpec& a = set.arcs[i];
      const double r = std::abs(static_cast<double>(a.radius));
      x0 = a.cx - r;
      x1 = a.cx + r;
      y0 = a.cy - r;
      y1 = a.cy + r;
      slack = 0;
    } else {
      x0 = std::min(s.x1, s.x2);
      x1 = std::max(s.x1, s.x2);
      y0 = std::min(s.y1, s.y2);
      y1 = std::max(s.y1, s.y2);
      // A hit within half a unit beyond an end is moved onto the face.
      slack = 0.5;
      if (!Finite({s.x1, s.y1, s.x2, s.y2})) x0 = std::numeric_limits<double>::quiet_NaN();
    }
    const double size = std::max({std::abs(x0), std::abs(x1), std::abs(y0), std::abs(y1)}) + (x1 - x0) + (y1 - y0);
    const double m = slack + 1e-2 + 1e-5 * size;
    if (!Finite({x0, y0, x1, y1, size, x0 - m, x1 + m, y0 - m, y1 + m})) {
      always_.push_back(i);
      continue;
    }
    boxes[i] = {x0 - m, y0 - m, x1 + m, y1 + m, m};
    items.push_back(i);
  }
  tree_.Build(boxes, std::move(items));
}

void FaceIndex::Test(const FaceSet& set, uint32_t i, const TraceRayRecord& ray, const RayHeading& heading,
                     FaceHit& best) const {
  ++faces_tested;
  FaceHit h;
  if (!MeetFace(set, static_cast<int>(i), ray, heading, h)) return;
  // Faces come in box order: of equal distances the earlier in the table
  // wins, as the plain search finds it.
  if (best.face < 0 || h.distance < best.distance || (h.distance == best.distance && h.face < best.face)) {
    best = h;
  }
}

FaceHit FaceIndex::Nearest(const FaceSet& set, const TraceRayRecord& ray) const {
  const RayHeading heading = HeadingOf(ray);
  Reach r;
  // A table changed since the index was built is searched whole.
  if (scan_ || set.faces.size() != faces_ || !MakeReach(ray, heading, r)) {
    faces_tested += set.faces.size();
    return NearestFaceByScan(set, ray);
  }
  FaceHit best;
  for (const uint32_t i : always_) Test(set, i, ray, heading, best);
  tree_.Search([&](const gfx::SearchBox& b, double& at) { return Entry(r, b, at); },
               [&](const gfx::SearchBox& b, double at) { return Beyond(r, b, at, best); },
               [&](uint32_t i) { Test(set, i, ray, heading, best); });
  return best;
}

}  // namespace light
