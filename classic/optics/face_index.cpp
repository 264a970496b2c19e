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

// Whether every hit of a face reported no nearer than `entry` less its
// margin and the ray's lies further than `best`: the distance of a hit is
// a float, rounded by less than a millionth.
bool Past(const Reach& r, double margin, double entry, const FaceHit& best) {
  return best.face >= 0 && (entry - margin - r.margin) * (1 - 1e-6) > best.distance;
}

// The same for every hit in a box entered at `entry`.
bool Beyond(const Reach& r, const gfx::SearchBox& b, double entry, const FaceHit& best) {
  return Past(r, b.margin, entry, best);
}

// The start's distance from (cx, cy).
double DistanceFrom(const TraceRayRecord& ray, double cx, double cy) {
  const double dx = ray.x - cx, dy = ray.y - cy;
  return std::sqrt(dx * dx + dy * dy);
}

bool Finite(std::initializer_list<double> values) {
  return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

// The hit the face test reported at p, when it lies more than one model
// unit ahead.
bool Ahead(int i, ModelPoint p, const TraceRayRecord& ray, FaceHit& hit) {
  const float d = PointDistance(p.x, p.y, ray.x, ray.y);
  if (!(d > 1.0f)) return false;
  hit = {i, d, p};
  return true;
}

// Whether the ray meets face i more than one model unit ahead, the arc of
// an arc face by arc_test(point).
template <class ArcTest>
bool MeetWith(const FaceSet& set, int i, const TraceRayRecord& ray, const RayHeading& heading, FaceHit& hit,
              ArcTest&& arc_test) {
  const size_t at = static_cast<size_t>(i);
  const SurfaceRecord& s = set.faces[at];
  ModelPoint p;
  int met = 0;
  if (!IsArcKind(s.kind)) {
    met = RayHitsSegment(s, ray, heading, p);
  } else if (set.has_arc[at]) {
    met = arc_test(p);
  }
  return met != 0 && Ahead(i, p, ray, hit);
}

// A point's float32 angle may stray from its direction by a millionth of a
// radian (ten times that is allowed for), which moves it along the circle
// by as much of the radius: an arc's box is grown by that much more.
constexpr double kArcTurnSlack = 1e-5;

}  // namespace

bool IsArcKind(int32_t kind) {
  return kind == kArcBlock || kind == kArcSlab || kind == kConvexMirror || kind == kConcaveMirror;
}

bool MeetFace(const FaceSet& set, int i, const TraceRayRecord& ray, const RayHeading& heading, FaceHit& hit) {
  return MeetWith(set, i, ray, heading, hit, [&](ModelPoint& p) {
    return RayHitsArc(set.arcs[static_cast<size_t>(i)], ray, heading, p);
  });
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
  arc_angles = 0;
  faces_ = set.faces.size();
  spans_.assign(faces_, {});
  for (uint32_t i = 0; i < faces_; ++i) {
    if (IsArcKind(set.faces[i].kind) && set.has_arc[i]) spans_[i] = SpanOf(set.arcs[i]);
  }
  pending_.clear();
  pending_.reserve(faces_);
  rings_.clear();
  lines_.assign(faces_, {});
  scan_ = faces_ < kIndexFrom;
  if (scan_) {
    tree_.Build({}, {});
    return;
  }
  std::vector<gfx::SearchBox> boxes(faces_);
  std::vector<uint32_t> items;
  for (uint32_t i = 0; i < faces_; ++i) {
    const SurfaceRecord& s = set.faces[i];
    double x0, y0, x1, y1, slack, size;
    bool ring = false;
    if (IsArcKind(s.kind)) {
      // An arc face whose arc could not be worked out is never met.
      if (!set.has_arc[i]) continue;
      // The part of the circle the arc spans: every point the arc test
      // reports lies on the circle and passes the arc's angle test. An arc
      // that takes no direction is never met.
      if (!ArcBox(spans_[i], x0, y0, x1, y1)) continue;
      const ArcSpec& a = set.arcs[i];
      const double r = std::abs(static_cast<double>(a.radius));
      // The rounding of that point is reckoned on the whole circle.
      size =
          std::max({std::abs(a.cx - r), std::abs(a.cx + r), std::abs(a.cy - r), std::abs(a.cy + r)}) + 4 * r;
      slack = r * kArcTurnSlack;
      // An arc whose box holds its centre is mostly empty box: a ray
      // starting anywhere inside the circle enters it at once. Its circle
      // tells better how near it comes.
      ring = x0 <= a.cx && a.cx <= x1 && y0 <= a.cy && a.cy <= y1;
    } else {
      x0 = std::min(s.x1, s.x2);
      x1 = std::max(s.x1, s.x2);
      y0 = std::min(s.y1, s.y2);
      y1 = std::max(s.y1, s.y2);
      // A hit within half a unit beyond an end is moved onto the face.
      slack = 0.5;
      if (!Finite({s.x1, s.y1, s.x2, s.y2})) x0 = std::numeric_limits<double>::quiet_NaN();
      size = std::max({std::abs(x0), std::abs(x1), std::abs(y0), std::abs(y1)}) + (x1 - x0) + (y1 - y0);
      const double ex = static_cast<double>(s.x2) - s.x1, ey = static_cast<double>(s.y2) - s.y1;
      const double length = std::sqrt(ex * ex + ey * ey);
      if (length > 0 && std::isfinite(length)) lines_[i] = {s.x1, s.y1, -ey / length, ex / length};
    }
    const double m = slack + 1e-2 + 1e-5 * size;
    if (!Finite({x0, y0, x1, y1, size, x0 - m, x1 + m, y0 - m, y1 + m})) {
      always_.push_back(i);
    } else if (ring) {
      const ArcSpec& a = set.arcs[i];
      rings_.push_back({a.cx, a.cy, std::abs(static_cast<double>(a.radius)), m, i});
    } else {
      boxes[i] = {x0 - m, y0 - m, x1 + m, y1 + m, m};
      items.push_back(i);
    }
  }
  tree_.Build(boxes, std::move(items));
  // Arcs about one centre next to each other: its distance is worked out once.
  std::stable_sort(rings_.begin(), rings_.end(),
                   [](const Ring& a, const Ring& b) { return a.cx < b.cx || (a.cx == b.cx && a.cy < b.cy); });
}

double FaceIndex::Gap(const FaceSet& set, uint32_t i, const TraceRayRecord& ray) const {
  // Every point of an arc's circle lies at least this far from the start:
  // around a ray deep inside a large circle, or far outside a small one,
  // more than the box tells. A segment's hit lies on its line.
  if (IsArcKind(set.faces[i].kind)) {
    const ArcSpec& a = set.arcs[i];
    return std::abs(DistanceFrom(ray, a.cx, a.cy) - std::abs(static_cast<double>(a.radius)));
  }
  const Line& l = lines_[i];
  return std::abs((ray.x - l.x) * l.nx + (ray.y - l.y) * l.ny);
}

bool FaceIndex::Meet(const FaceSet& set, uint32_t i, const TraceRayRecord& ray, const RayHeading& heading,
                     FaceHit& hit) const {
  ++faces_tested;
  return MeetWith(set, static_cast<int>(i), ray, heading, hit,
                  [&](ModelPoint& p) { return RayHitsArc(spans_[i], ray, heading, p, arc_angles); });
}

void FaceIndex::Test(const FaceSet& set, uint32_t i, const TraceRayRecord& ray, const RayHeading& heading,
                     FaceHit& best) const {
  FaceHit h;
  if (!Meet(set, i, ray, heading, h)) return;
  // Faces come in box order: of equal distances the earlier in the table
  // wins, as the plain search finds it.
  if (best.face < 0 || h.distance < best.distance || (h.distance == best.distance && h.face < best.face)) {
    best = h;
  }
}

FaceHit FaceIndex::Nearest(const FaceSet& set, const TraceRayRecord& ray) const {
  // A table changed since the index was built is searched whole.
  if (set.faces.size() != faces_) {
    faces_tested += set.faces.size();
    return NearestFaceByScan(set, ray);
  }
  const RayHeading heading = HeadingOf(ray);
  FaceHit best;
  Reach r;
  if (scan_ || !MakeReach(ray, heading, r)) {
    for (uint32_t i = 0; i < faces_; ++i) Test(set, i, ray, heading, best);
    return best;
  }
  for (const uint32_t i : always_) Test(set, i, ray, heading, best);
  // Faces wait in a heap, nearest first, until the search comes as near as
  // they can be (a face's circle or line may keep it farther than its box):
  // then their hits rule out what lies beyond them.
  pending_.clear();
  const auto later = [](const Pending& a, const Pending& b) { return a.at > b.at; };
  const auto test_up_to = [&](double key) {
    while (!pending_.empty() && pending_.front().at <= key) {
      std::pop_heap(pending_.begin(), pending_.end(), later);
      const Pending p = pending_.back();
      pending_.pop_back();
      if (Past(r, 0, p.at, best)) {
        pending_.clear();  // the others lie further still
        return;
      }
      Test(set, p.face, ray, heading, best);
    }
  };
  tree_.Search([&](const gfx::SearchBox& b, double& at) { return Entry(r, b, at); },
               [&](const gfx::SearchBox& b, double at) { return Beyond(r, b, at, best); },
               [&](uint32_t i, double at) {
                 const gfx::SearchBox& b = tree_.BoxOf(i);
                 const double key = std::max(at, Gap(set, i, ray)) - b.margin;
                 if (Past(r, 0, key, best)) return;
                 pending_.push_back({key, i});
                 std::push_heap(pending_.begin(), pending_.end(), later);
               },
               [&](const gfx::SearchBox& b, double at) {
                 if (!pending_.empty() && pending_.front().at <= at - b.margin) test_up_to(at - b.margin);
               });
  test_up_to(std::numeric_limits<double>::infinity());
  double cx = std::numeric_limits<double>::quiet_NaN(), cy = cx, d = 0;
  for (const Ring& g : rings_) {
    if (g.cx != cx || g.cy != cy) {
      cx = g.cx;
      cy = g.cy;
      d = DistanceFrom(ray, cx, cy);
    }
    if (!Past(r, g.margin, std::abs(d - g.radius), best)) Test(set, g.face, ray, heading, best);
  }
  return best;
}

}  // namespace light
