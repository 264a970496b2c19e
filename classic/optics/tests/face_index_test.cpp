// The nearest face through the box tree against testing every face, over
// generated faces and rays: scattered faces of every kind, faces repeated
// on top of each other and meeting at their ends (equal distances), long
// mirrors among small faces, coordinates in the millions, faces that are
// not numbers, and rays that start where the last one hit, as a bouncing
// ray does. And how few faces a ray is tested against.
#include "classic/optics/face_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace light {
namespace {

// A face table made in the test, as the run's surface table would hold it.
class Faces {
 public:
  void Segment(double x1, double y1, double x2, double y2, int32_t kind = kPlaneMirror) {
    SurfaceRecord s;
    s.x1 = static_cast<float>(x1);
    s.y1 = static_cast<float>(y1);
    s.x2 = static_cast<float>(x2);
    s.y2 = static_cast<float>(y2);
    s.angle = ModelVectorAngle(s.x1, s.y1, s.x2, s.y2);
    s.kind = kind;
    faces_.push_back(s);
    arcs_.push_back({});
    has_arc_.push_back(false);
  }
  void Arc(double cx, double cy, double radius, double start, double end, int32_t kind = kConcaveMirror,
           bool has_arc = true) {
    SurfaceRecord s;
    s.x1 = static_cast<float>(cx + radius * std::cos(start));
    s.y1 = static_cast<float>(cy + radius * std::sin(start));
    s.x2 = static_cast<float>(cx + radius * std::cos(end));
    s.y2 = static_cast<float>(cy + radius * std::sin(end));
    s.angle = ModelVectorAngle(s.x1, s.y1, s.x2, s.y2);
    s.kind = kind;
    faces_.push_back(s);
    arcs_.push_back({static_cast<float>(cx), static_cast<float>(cy), static_cast<float>(start),
                     static_cast<float>(end), static_cast<float>(radius)});
    has_arc_.push_back(has_arc);
  }
  size_t size() const { return faces_.size(); }
  FaceSet Set() {
    flags_ = std::make_unique<bool[]>(has_arc_.size());
    for (size_t i = 0; i < has_arc_.size(); ++i) flags_[i] = has_arc_[i];
    return {faces_, arcs_, std::span<const bool>(flags_.get(), has_arc_.size())};
  }

 private:
  std::vector<SurfaceRecord> faces_;
  std::vector<ArcSpec> arcs_;
  std::vector<bool> has_arc_;
  std::unique_ptr<bool[]> flags_;
};

TraceRayRecord ProbeRay(float x, float y, float angle) {
  TraceRayRecord r;
  r.x = x;
  r.y = y;
  r.angle = angle;
  return r;
}

constexpr int32_t kSegmentKinds[] = {kPlaneMirror, kGlassBlock, kPrism, kConvexLens, kArcBlockFlat};
constexpr int32_t kArcKinds[] = {kArcBlock, kArcSlab, kConvexMirror, kConcaveMirror};

// Scattered faces of every kind in a square of side `span` around the origin.
void Scatter(Faces& f, std::mt19937& rng, int n, double span) {
  std::uniform_real_distribution<double> at(-span / 2, span / 2), len(0, span / 10), turn(-kPi, 3 * kPi);
  for (int i = 0; i < n; ++i) {
    const double x = at(rng), y = at(rng);
    if (i % 7 == 3) {
      const double start = turn(rng);
      f.Arc(x, y, (i % 2 ? -1 : 1) * len(rng), start, start + len(rng) / span * 60,
            kArcKinds[static_cast<size_t>(i) % 4], i % 5 != 0);
    } else if (i % 11 == 5) {
      f.Segment(x, y, x, y);  // no length
    } else {
      const double a = turn(rng), l = len(rng);
      f.Segment(x, y, x + l * std::cos(a), y + l * std::sin(a), kSegmentKinds[static_cast<size_t>(i) % 5]);
    }
  }
}

// Arcs of every size among segments: small ones scattered over the square,
// and circles up to a thousand times its size around it or through it,
// spanning from nothing to more than a turn (across direction 0, stored
// below 0 or above 2pi), some with their chords.
void ScatterArcs(Faces& f, std::mt19937& rng, int n, double span) {
  std::uniform_real_distribution<double> at(-span / 2, span / 2), unit(0, 1), turn(-7, 7);
  const double spans[] = {0.1, 1, kPi, 4, kTwoPi, 7, -0.3};
  for (int i = 0; i < n; ++i) {
    if (i % 4 == 0) {
      const double x = at(rng), y = at(rng), a = turn(rng), l = span * unit(rng);
      f.Segment(x, y, x + l * std::cos(a), y + l * std::sin(a), kSegmentKinds[static_cast<size_t>(i) % 5]);
      continue;
    }
    const double r = span * std::pow(10.0, -2 + 5 * unit(rng));
    // A large circle round the square or through it.
    const double off = r > span ? r * (unit(rng) < 0.5 ? 0.1 * unit(rng) : 0.9 + 0.2 * unit(rng)) : 0;
    const double dir = turn(rng);
    const double cx = r > span ? off * std::cos(dir) : at(rng), cy = r > span ? off * std::sin(dir) : at(rng);
    const double start = turn(rng), end = start + spans[static_cast<size_t>(i) % std::size(spans)];
    f.Arc(cx, cy, (i % 5 == 0 ? -1 : 1) * r, start, end, kArcKinds[static_cast<size_t>(i) % 4]);
    if (i % 3 == 0) {
      f.Segment(cx + r * std::cos(start), cy + r * std::sin(start), cx + r * std::cos(end),
                cy + r * std::sin(end), kArcBlockFlat);
    }
  }
}

// Rays from random points in random directions (the axes' directions among
// them, and others aimed just past the end of a face, where a hit is moved
// onto the face), each followed for a few bounces from where it hit, turned
// at random there; every answer of the tree must be the plain search's.
void ExpectSameAsScan(Faces& f, std::mt19937& rng, double span, int rays, double from = 0) {
  const FaceSet set = f.Set();
  FaceIndex index;
  index.Build(set);
  const double starts = std::max(span, from);
  std::uniform_real_distribution<double> at(-starts / 2, starts / 2), turn(0, kTwoPi), past(0, 1);
  std::uniform_int_distribution<size_t> any(0, f.size() - 1);
  const float axes[] = {0, static_cast<float>(kHalfPi), static_cast<float>(kPi), static_cast<float>(kThreeHalfPi)};
  int hits = 0;
  for (int k = 0; k < rays; ++k) {
    TraceRayRecord ray = ProbeRay(static_cast<float>(at(rng)), static_cast<float>(at(rng)),
                                  k % 5 == 0 ? axes[k / 5 % 4] : WrapAngle(turn(rng)));
    const SurfaceRecord& aim = set.faces[any(rng)];
    const double ex = static_cast<double>(aim.x2) - aim.x1, ey = static_cast<double>(aim.y2) - aim.y1;
    const double length = std::hypot(ex, ey);
    if (k % 5 == 1 && length > 0 && std::isfinite(length)) {
      // Up to one and a half times the distance the face test lets a hit
      // lie past an end: 1/32768 of the coordinates, at most half a unit.
      const double m = std::max({std::abs(ray.x), std::abs(ray.y), std::abs(aim.x1), std::abs(aim.y1),
                                 std::abs(aim.x2), std::abs(aim.y2)});
      const double u = 1 + 1.5 * std::min(0.5, std::max(1.0, m) / 32768) * past(rng) / length;
      ray.angle = ModelVectorAngle(ray.x, ray.y, static_cast<float>(aim.x1 + u * ex), static_cast<float>(aim.y1 + u * ey));
    }
    for (int bounce = 0; bounce < 8; ++bounce) {
      const FaceHit plain = NearestFaceByScan(set, ray);
      const FaceHit indexed = index.Nearest(set, ray);
      ASSERT_EQ(indexed.face, plain.face) << "ray " << k << " bounce " << bounce << " from (" << ray.x << ", "
                                          << ray.y << ") at " << ray.angle;
      if (plain.face < 0) break;
      ++hits;
      ASSERT_EQ(indexed.distance, plain.distance);
      ASSERT_EQ(indexed.point.x, plain.point.x);
      ASSERT_EQ(indexed.point.y, plain.point.y);
      ray = ProbeRay(plain.point.x, plain.point.y, k % 3 == 0 ? axes[bounce % 4] : WrapAngle(turn(rng)));
    }
  }
  EXPECT_GT(hits, 50) << "the rays should meet faces";
}

TEST(FaceIndex, FindsTheFaceThePlainSearchFinds) {
  const struct {
    const char* name;
    double span;
    int faces;
    double from = 0;  // the square the rays start in, when larger
  } cases[] = {
      {"a classroom's worth in model units", 1000, 300},
      {"a few faces, searched whole", 1000, 8},
      {"the least the tree takes", 1000, 9},
      {"coordinates in the millions", 4e7, 300},
      {"faces a few units long", 40, 300},
      {"rays from tens of thousands of units away", 1000, 300, 5e4},
  };
  std::mt19937 rng(20240601);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Faces f;
    Scatter(f, rng, c.faces, c.span);
    ExpectSameAsScan(f, rng, c.span, 600, c.from);
  }
}

TEST(FaceIndex, FindsTheArcThePlainSearchFinds) {
  const struct {
    const char* name;
    double span;
    int faces;
  } cases[] = {
      {"a classroom's worth", 1000, 300},
      {"a few", 1000, 12},
      {"coordinates in the millions", 4e6, 300},
  };
  std::mt19937 rng(20240612);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Faces f;
    ScatterArcs(f, rng, c.faces, c.span);
    ExpectSameAsScan(f, rng, c.span, 600);
  }
}

TEST(FaceIndex, OfFacesAtTheSameDistanceTheEarlierWins) {
  // The same short faces again and again, later copies first in the box
  // order; fans of faces meeting at one point; rays sent at the meeting
  // points and along the axes through them.
  Faces f;
  for (int copy = 0; copy < 4; ++copy) {
    for (int i = 0; i < 12; ++i) {
      const double x = 40.0 * i - 200;
      f.Segment(x, -50, x, 50, copy % 2 ? kGlassBlock : kPlaneMirror);
      f.Segment(x - 10, 60, x + 10, 60);
    }
  }
  for (int i = 0; i < 8; ++i) f.Segment(0, 100, 100 * std::cos(i * 0.7), 100 + 100 * std::sin(i * 0.7));
  f.Arc(0, 0, 60, 0, kTwoPi, kConvexMirror);
  f.Arc(0, 0, 60, 0, kTwoPi, kConcaveMirror);
  const FaceSet set = f.Set();
  FaceIndex index;
  index.Build(set);
  int ties = 0;
  for (int i = -12; i <= 12; ++i) {
    for (const float angle : {0.0f, static_cast<float>(kHalfPi), static_cast<float>(kPi), 0.3f, 2.5f}) {
      for (const float y : {-50.0f, 0.0f, 50.0f, 60.0f, 100.0f}) {
        const TraceRayRecord ray = ProbeRay(-300.0f + 3.5f * static_cast<float>(i + 12), y, angle);
        const FaceHit plain = NearestFaceByScan(set, ray);
        const FaceHit indexed = index.Nearest(set, ray);
        ASSERT_EQ(indexed.face, plain.face) << "from (" << ray.x << ", " << ray.y << ") at " << angle;
        ASSERT_EQ(indexed.distance, plain.distance);
        for (size_t j = static_cast<size_t>(std::max(plain.face, 0)) + 1; plain.face >= 0 && j < f.size(); ++j) {
          FaceHit other;
          ties += MeetFace(set, static_cast<int>(j), ray, HeadingOf(ray), other) &&
                  other.distance == plain.distance;
        }
      }
    }
  }
  EXPECT_GT(ties, 50) << "the rays should meet faces as near as the one they hit";
}

TEST(FaceIndex, FacesThatAreNoNumbersAreStillTestedForEveryRay) {
  std::mt19937 rng(7);
  Faces f;
  Scatter(f, rng, 40, 1000);
  const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
  f.Segment(-inf, 10, inf, 10);
  f.Segment(nan, 0, 0, nan);
  f.Segment(0, -3e38, 0, 3e38);  // its box overflows when grown
  f.Arc(0, 0, inf, 0, kPi);
  f.Segment(-500, -20, 500, -20);
  ExpectSameAsScan(f, rng, 1000, 400);
}

// 100 rays going straight up and down between faces 0 (along y = 200)
// and 1 (along y = -200), 20 hits each; the number of searches.
int BounceBetweenTheMirrors(const FaceSet& set, const FaceIndex& index) {
  int queries = 0;
  for (int k = 0; k < 100; ++k) {
    TraceRayRecord ray = ProbeRay(-350.0f + 7 * static_cast<float>(k), 0, static_cast<float>(kHalfPi));
    for (int bounce = 0; bounce < 20; ++bounce, ++queries) {
      const FaceHit hit = index.Nearest(set, ray);
      EXPECT_EQ(hit.face, bounce % 2 == 0 ? 0 : 1);
      if (hit.face < 0) return queries;
      ray = ProbeRay(hit.point.x, hit.point.y, static_cast<float>(bounce % 2 == 0 ? kThreeHalfPi : kHalfPi));
    }
  }
  return queries;
}

TEST(FaceIndex, ARayIsTestedAgainstTheFacesNearItsPathOnly) {
  // Two long mirrors facing each other across 300 small faces scattered
  // above and below them; rays bounce straight up and down between them.
  Faces f;
  f.Segment(-400, 200, 400, 200);
  f.Segment(400, -200, -400, -200);
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> x(-400, 400), y(250, 600);
  for (int i = 0; i < 298; ++i) {
    const double px = x(rng), py = (i % 2 ? 1 : -1) * y(rng);
    f.Segment(px, py, px + 5, py + 5, kSegmentKinds[static_cast<size_t>(i) % 5]);
  }
  const FaceSet set = f.Set();
  FaceIndex index;
  index.Build(set);
  const int queries = BounceBetweenTheMirrors(set, index);
  // The plain search tests all 300 faces at every hit.
  EXPECT_LE(index.faces_tested, 8u * static_cast<uint64_t>(queries));
}

TEST(FaceIndex, ARayInsideLargeArcsIsTestedAgainstTheFacesNearItsPathOnly) {
  // The same two mirrors inside 120 arcs of radius 200,000 centred between
  // them, spanning a tenth of a turn to almost a whole one: every circle
  // goes round the rays, and most arcs' boxes hold them.
  Faces f;
  f.Segment(-400, 200, 400, 200);
  f.Segment(400, -200, -400, -200);
  for (int i = 0; i < 120; ++i) {
    const double start = -2.5 + 0.37 * (i % 30);
    f.Arc(0, 0, 200000, start, start + 0.3 + 1.2 * (i % 5), kArcKinds[static_cast<size_t>(i) % 4]);
  }
  const FaceSet set = f.Set();
  FaceIndex index;
  index.Build(set);
  const int queries = BounceBetweenTheMirrors(set, index);
  // The plain search tests every arc at every hit, and works out the angle
  // of where the ray's line leaves its circle.
  EXPECT_LE(index.faces_tested, 3u * static_cast<uint64_t>(queries));
  EXPECT_EQ(index.arc_angles, 0u);
}

}  // namespace
}  // namespace light
