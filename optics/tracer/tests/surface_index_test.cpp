// The bounded search for a ray's nearest surface must answer exactly as
// testing every surface in list order does: the same surface (of equal
// distances the first listed), the same point to the bit, the same side.
// Rays are aimed where the boxes are tight or the arithmetic is on an edge:
// from hits along surfaces, through shared vertices, along the axes, almost
// upright, from far away, and at surfaces listed twice.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <random>

#include "optics/scene/freehand.h"
#include "optics/scene/glass.h"
#include "optics/scene/lamp_house.h"
#include "optics/tracer/surface_index.h"
#include "optics/tracer/tracer.h"

namespace optics {
namespace {

using Surfaces = std::vector<DrawObjectLineDataStruct>;

DrawObjectLineDataStruct Segment(BaseDataStruct a, BaseDataStruct b) {
  DrawObjectLineDataStruct s = MakeLine(a, b);
  s.SurfaceType = kReflecting;
  return s;
}

DrawObjectLineDataStruct Arc(BaseDataStruct centre, float radius, float from, float to, int orientation) {
  DrawObjectLineDataStruct s;
  s.point1 = centre;
  s.radius = radius;
  s.k = from;
  s.b = to;
  s.start = PointAtAngle(centre, from, radius);
  s.end = PointAtAngle(centre, to, radius);
  s.GeometryKind = kArc;
  s.orientation = orientation;
  s.SurfaceType = kReflecting;
  return s;
}

DrawBaseRayDataStruct Ray(BaseDataStruct start, BaseDataStruct direction) {
  DrawBaseRayDataStruct r;
  r.start = start;
  r.direction = direction;
  return CopyRay(r);
}

bool SameBits(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }

// Asks both searches; on a difference, says which ray and what each found.
void ExpectSameAnswer(const Surfaces& surfaces, const SurfaceIndex& index, const DrawBaseRayDataStruct& ray,
                      int& hits) {
  const SurfaceHit plain = NearestByScan(surfaces, ray);
  const SurfaceHit fast = index.Nearest(ray);
  auto at = [&](const SurfaceHit& h) { return h.surface ? h.surface - surfaces.data() : -1; };
  const bool same = plain.surface == fast.surface &&
                    (!plain.surface || (SameBits(plain.point.x, fast.point.x) && SameBits(plain.point.y, fast.point.y) &&
                                        plain.side == fast.side && SameBits(plain.distance, fast.distance)));
  EXPECT_TRUE(same) << "ray (" << ray.start.x << ", " << ray.start.y << ") -> (" << ray.direction.x << ", "
                    << ray.direction.y << "): every surface finds " << at(plain) << " at (" << plain.point.x << ", "
                    << plain.point.y << "), the boxes " << at(fast) << " at (" << fast.point.x << ", "
                    << fast.point.y << ")";
  hits += plain.surface != nullptr;
}

// A closed polygon of n edges on a circle, listed edge after edge.
void AddPolygon(Surfaces& s, BaseDataStruct centre, float radius, int n) {
  for (int i = 0; i < n; ++i) {
    s.push_back(Segment(PointAtAngle(centre, 360.0f * i / n, radius), PointAtAngle(centre, 360.0f * (i + 1) / n, radius)));
  }
}

TEST(SurfaceIndex, AnswersAsTestingEverySurfaceDoes) {
  std::mt19937 random(20240611);
  auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
  struct Case {
    const char* name;
    Surfaces surfaces;
  };
  std::vector<Case> cases;
  {
    Surfaces s;
    AddPolygon(s, {600, 500}, 400, 500);
    cases.push_back({"a 500-edge body", s});
  }
  {
    // Axis-parallel edges, a grid of boxes sharing their sides: crossings
    // land exactly on box borders and corners.
    Surfaces s;
    for (int i = 0; i <= 10; ++i) {
      s.push_back(Segment({100.0f + 50 * i, 100}, {100.0f + 50 * i, 600}));
      s.push_back(Segment({100, 100.0f + 50 * i}, {600, 100.0f + 50 * i}));
    }
    cases.push_back({"a grid of upright and level edges", s});
  }
  {
    Surfaces s;
    for (int i = 0; i < 60; ++i) {
      s.push_back(Segment({uniform(0, 1200), uniform(0, 900)}, {uniform(0, 1200), uniform(0, 900)}));
    }
    for (int i = 0; i < 20; ++i) {
      const float from = uniform(0, 360);
      s.push_back(Arc({uniform(100, 1100), uniform(100, 800)}, uniform(5, 600), from, std::fmod(from + uniform(10, 350), 360.0f),
                      i % 2 + 1));
    }
    // Listed twice: of equal distances the earlier one wins.
    s.push_back(s[3]);
    s.push_back(s[70]);
    s.insert(s.begin(), s[40]);
    cases.push_back({"crossing edges, arcs and twins", s});
  }
  {
    // Far from the origin, with a tiny edge and a huge arc.
    Surfaces s;
    AddPolygon(s, {90000, -70000}, 3000, 40);
    s.push_back(Segment({90000, -70000}, {90000.01f, -70000}));
    s.push_back(Arc({90000, -70000}, 50000, 100, 80, 1));
    cases.push_back({"far from the origin", s});
  }
  {
    // Surfaces no box can hold: the search must still test them.
    Surfaces s;
    AddPolygon(s, {400, 400}, 200, 24);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    s.push_back(Segment({nan, 100}, {300, 300}));
    s.push_back(Arc({400, 400}, -50, 0, 180, 1));
    s.push_back(Segment({-std::numeric_limits<float>::infinity(), 420}, {800, 420}));
    cases.push_back({"surfaces without a usable box", s});
  }
  {
    // Near x = 0 a float step is below a millionth of a pixel: rays one
    // step off upright are crossed as upright lines through their start.
    Surfaces s;
    for (int i = 0; i < 12; ++i) s.push_back(Segment({0.25f + 0.5f * i, 40.0f + 3 * i}, {7.0f - 0.5f * i, 560.0f - 2 * i}));
    s.push_back(Arc({4, 300}, 120, 100, 260, 2));
    // Level edges that end on those uprights.
    for (float x : {0.5f, 1.0f, 2.0f, 3.75f, 4.0f, 6.5f}) {
      for (float y : {130.0f, 420.0f}) s.push_back(Segment({x - 30, y}, {x, y}));
    }
    cases.push_back({"near the upright through x = 0", s});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SurfaceIndex index(c.surfaces);
    int asked = 0, hits = 0;
    auto ask = [&](BaseDataStruct start, BaseDataStruct direction) {
      ExpectSameAnswer(c.surfaces, index, Ray(start, direction), hits);
      ++asked;
    };
    // Rays start around the scene, a little beyond its edges.
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (const DrawObjectLineDataStruct& s : c.surfaces) {
      for (const BaseDataStruct& p : {s.start, s.end}) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
      }
    }
    const BaseDataStruct centre = Midpoint({x0, y0}, {x1, y1});
    const float span = 0.6f * std::max(x1 - x0, y1 - y0);
    for (int i = 0; i < 3000; ++i) {
      const BaseDataStruct from{centre.x + uniform(-span, span), centre.y + uniform(-span, span)};
      ask(from, PointAtAngle(from, uniform(0, 360), uniform(0.01f, 50)));
    }
    // Leaving a hit, as every reflected ray does, and aimed at vertices.
    for (size_t k = 0; k < c.surfaces.size(); ++k) {
      const DrawObjectLineDataStruct& s = c.surfaces[k];
      if (!std::isfinite(s.start.x) || !std::isfinite(s.end.x)) continue;
      const BaseDataStruct on = Midpoint(s.start, s.end);
      for (float a : {0.0f, 90.0f, 180.0f, 270.0f, 33.3f, 145.0f, 260.0f}) {
        ask(PointAtAngle(on, a, -10), on);
        ask(PointAtAngle(s.start, a, -25), s.start);
        const BaseDataStruct far = PointAtAngle(s.end, a, 700);
        ask(far, PointAtAngle(far, LineAngle(far, s.end), 1));
      }
    }
    // Along the axes, almost upright (taken as upright through the start by
    // the intersection), without a direction, and not a number.
    for (int i = 0; i < 200; ++i) {
      const BaseDataStruct from{centre.x + uniform(-span, span), centre.y + uniform(-span, span)};
      ask(from, {from.x + 5, from.y});
      ask(from, {from.x, from.y - 5});
      ask(from, {std::nextafter(from.x, 1e9f), from.y + 7});
      ask(from, {from.x + 2e-6f * (i % 3), from.y - 300});
      ask(from, from);
    }
    for (float x : {0.5f, 1.0f, 2.0f, 3.75f, 4.0f, 6.5f}) {
      for (float y : {10.0f, 250.0f, 590.0f}) {
        for (float dy : {-0.002f, 0.002f, -0.5f, 0.3f}) ask({x, y}, {std::nextafter(x, 100.0f), y + dy});
      }
    }
    // Grazing the circles of arcs at their extreme points.
    for (const DrawObjectLineDataStruct& s : c.surfaces) {
      if (s.GeometryKind != kArc || !(s.radius > 0)) continue;
      const BaseDataStruct o = s.point1;
      const float r = s.radius;
      for (float e : {0.0f, 1e-3f, -1e-3f}) {
        ask({o.x - r + e, o.y + 2 * r}, {o.x - r + e, o.y + r});
        ask({o.x + r + e, o.y - 2 * r}, {o.x + r + e, o.y - r});
        ask({o.x - 2 * r, o.y - r + e}, {o.x - r, o.y - r + e});
        ask({o.x + 2 * r, o.y + r + e}, {o.x + r, o.y + r + e});
      }
    }
    ask({std::numeric_limits<float>::quiet_NaN(), 10}, {20, 20});
    EXPECT_GT(hits, asked / 5);  // the rays mostly meet something
  }
}

// Whole traces through bodies, glass and a fibre give the same strokes and
// images either way, bit for bit.
TEST(SurfaceIndex, TracesAsTheSearchOfEverySurface) {
  OpticsScene scene(1600, 1000);
  auto body = std::make_unique<FitfulObject>(nullptr);
  for (int i = 0; i < 120; ++i) body->Vertices[i] = PointAtAngle({500, 450}, 3.0f * i, 250 + 40 * std::sin(i * 0.7f));
  body->PointCount = 120;
  scene.Append(std::move(body));
  for (int i = 0; i < 6; ++i) {
    auto p = std::make_unique<ThreePrism>(nullptr);
    const float x = 1000.0f + 90 * (i % 3), y = 200.0f + 200 * (i / 3);
    p->V = {BaseDataStruct{x, y}, {x - 40, y + 80}, {x + 40, y + 80}};
    p->Index = 1.5f;
    scene.Append(std::move(p));
  }
  auto fibre = std::make_unique<RayFibre>(nullptr);
  for (int i = 0; i < 40; ++i) fibre->C[i] = {1000.0f + 12 * i, 700 + 60 * std::sin(i * 0.2f)};
  fibre->PointCount = 40;
  fibre->ComputeWalls();
  scene.Append(std::move(fibre));
  auto inside = std::make_unique<ComplexlH>(nullptr);
  inside->RayTemplate.start = {450, 450};
  inside->RayTemplate.direction = {470, 441};
  inside->RayCount = 4;
  scene.Append(std::move(inside));
  auto across = std::make_unique<LampHouse>(nullptr);
  across->RayTemplate.start = {900, 100};
  across->RayTemplate.direction = {940, 130};
  across->RayCount = 8;
  across->RaySpacing = 40;
  scene.Append(std::move(across));
  auto trace = [&](HitSearch search) {
    TraceLog log;
    TraceScene(scene, log, 200, search);
    return log;
  };
  const TraceLog fast = trace(HitSearch::Bounded), plain = trace(HitSearch::EverySurface);
  ASSERT_GT(plain.segments.size(), 3000u);
  ASSERT_EQ(fast.segments.size(), plain.segments.size());
  for (size_t i = 0; i < plain.segments.size(); ++i) {
    const auto& f = fast.segments[i];
    const auto& p = plain.segments[i];
    ASSERT_TRUE(SameBits(f.a.x, p.a.x) && SameBits(f.a.y, p.a.y) && SameBits(f.b.x, p.b.x) &&
                SameBits(f.b.y, p.b.y) && f.kind == p.kind)
        << "segment " << i;
  }
}

}  // namespace
}  // namespace optics
