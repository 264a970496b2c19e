#pragma once
// 600 rays trapped between two facing mirrors, the four arc tables full of
// arcs of one large radius centred on the trap: every arc's circle goes
// round the rays' path, and those spanning half a turn or more hold it in
// their boxes too. (With a radius of a few hundred pixels the arcs lie
// across the rays' way instead.) The arcs span from a tenth of a turn to almost a whole
// one, some across direction 0; none of them, nor their chords and the
// slabs' sides, lies in the rays' way, so each ray goes on between the
// mirrors until its 300th hit. The lines, texts and angle tools are full
// too, off the path.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "classic/optics/tests/text_builder.h"

namespace light::testing {

inline std::string Decimal(double v) {
  char out[32];
  std::snprintf(out, sizeof out, "%.9g", v);
  return out;
}

inline std::vector<std::string> Record(const std::string& name, std::initializer_list<double> values) {
  std::vector<std::string> out{name};
  for (const double v : values) out.push_back(Decimal(v));
  return out;
}

// The trap: mirrors along y = 100 (facing down) and y = 500 (facing up),
// rays going straight down from (100 + k, 290), k = 0 to rays - 1: up to
// 100 of the ray table, the rest in luminous objects of up to 50. Every
// construction line on.
inline TextBuilder TrappedRays(int rays = 600) {
  TextBuilder b;
  b.settings = {"400", "300", "1", "1", "1", "1", "1", "1", "1", "1", "8421504", "16777215", "32768"};
  b.Add(kPlaneMirror, Record("M1", {0, 100, 800, 100, 0, 0, 255}));
  b.Add(kPlaneMirror, Record("M2", {800, 500, 0, 500, 0, 0, 255}));
  auto ray = [](int k) { return Record("O", {100.0 + k, 290, 100.0 + k, 300, 1, 255, 0, 0}); };
  for (int k = 0; k < std::min(rays, 100); ++k) b.Add(kLightRay, ray(k));
  for (int l = 0; 100 + 50 * l < rays; ++l) {
    const int n = std::min(50, rays - 100 - 50 * l);
    std::vector<std::string> lines = {
        "L" + std::to_string(l), "A", "100", "300", "0", "128", "0", "0", "0", "1", "0", "0",
        std::to_string(n)};
    for (int k = 0; k < n; ++k) {
      const std::vector<std::string> r = ray(100 + 50 * l + k);
      lines.insert(lines.end(), r.begin(), r.end());
    }
    b.Add(kLuminousObject, lines);
  }
  return b;
}

// Arc i of each table: its start angle and its span, in radians.
inline double ArcTrapStart(int i) { return -2.5 + 0.37 * i; }
inline double ArcTrapSpan(int i) {
  constexpr double kSpans[] = {0.3, 1.2, 2.4, 3.6, 4.8, 6.0};
  return kSpans[i % 6];
}

// The mirrors share a circle of the radius (a ray meets both at once and
// the convex one, earlier in the surface table, wins); the blocks and the
// slabs lie on circles inside it.
inline std::string ArcTrapText(double radius = 200000, int rays = 600) {
  TextBuilder b = TrappedRays(rays);
  const double cx = 400, cy = 300;
  auto at = [&](double angle, double r) {
    return std::pair{cx + r * std::cos(angle), cy - r * std::sin(angle)};
  };
  for (int i = 0; i < 30; ++i) {
    const double a1 = ArcTrapStart(i), a2 = a1 + ArcTrapSpan(i);
    auto ends = [&](double r) {
      const auto [x1, y1] = at(a1, r);
      const auto [x2, y2] = at(a2, r);
      return std::array<double, 4>{x1, y1, x2, y2};
    };
    const auto m = ends(radius), k = ends(0.75 * radius), s = ends(0.9 * radius), f = ends(0.9 * radius + 10);
    b.Add(kConvexMirror, Record("V", {cx, cy, m[0], m[1], m[2], m[3], a1, a2, radius, 0, 0, 255}));
    b.Add(kConcaveMirror, Record("C", {cx, cy, m[0], m[1], m[2], m[3], a1, a2, radius, 0, 0, 255}));
    b.Add(kArcBlock, Record("B", {cx, cy, k[0], k[1], k[2], k[3], a1, a2, 0.75 * radius, 1.5, 0, 0, 255}));
    b.Add(kArcSlab, Record("S", {cx, cy, s[0], s[1], s[2], s[3], f[0], f[1], f[2], f[3], a1, a2, 0.9 * radius,
                                 1.5, 10, 0, 0, 255}));
    const double x = 820 + 10 * i;
    b.Add(kLineObject, Record("N", {x, 300, x + 5, 320, 0, 0, 0, 0, 0, 0}));
    b.Add(kTextObject, {"T", Decimal(x), "330", Decimal(x + 5), "340", "t", "10", "", "0", "0", "0"});
    b.Add(kAngleTool, Record("A", {x, 350, x + 2, 355, x + 4, 350, 0, 0, 0, 30}));
  }
  return b.Text();
}

}  // namespace light::testing
