#pragma once
// Small scenes made in code for the tests: a player with an 800 x 600
// picture, the origin at (400, 300), scale 1 and every switch off, and one
// helper per object kind that appends a record.
#include <cmath>
#include <string>
#include <vector>

#include "classic/optics/light_player.h"

namespace light::testing {

inline constexpr double kDeg = 3.141592653589793 / 180;

class SceneBuilder {
 public:
  SceneBuilder() : t(player.Tables()) {
    t.OriginX = 400;
    t.OriginY = 300;
    t.Scale = 1;
    t.LineWidth = 1;
    t.AxisColor = 0x808080;
    t.BackgroundColor = 0xFFFFFF;
    t.NormalColor = 0x008000;
  }

  LightPlayer player;
  ObjectTables& t;

  template <class Table>
  static auto& Add(Table& table) {
    return table.records[static_cast<size_t>(table.count++)];
  }

  static LightRayRecord Ray(double x1, double y1, double x2, double y2, float value = 1) {
    LightRayRecord r;
    r.name = "R";
    r.x1 = static_cast<float>(x1);
    r.y1 = static_cast<float>(y1);
    r.x2 = static_cast<float>(x2);
    r.y2 = static_cast<float>(y2);
    r.ray_value = value;
    r.red = 255;
    return r;
  }
  // A ray whose traced part starts at (x, y) in pixel direction `deg`.
  static LightRayRecord RayFrom(double x, double y, double deg, float value = 1) {
    return Ray(x - 10 * std::cos(deg * kDeg), y + 10 * std::sin(deg * kDeg), x, y, value);
  }

  LightRayRecord& AddRay(const LightRayRecord& r) { return Add(t.LightRayTable) = r; }

  PlaneMirrorRecord& AddPlaneMirror(float x1, float y1, float x2, float y2) {
    PlaneMirrorRecord& r = Add(t.PlaneMirrorTable);
    r.name = "M";
    r.x1 = x1;
    r.y1 = y1;
    r.x2 = x2;
    r.y2 = y2;
    r.blue = 255;
    return r;
  }

  GlassBlockRecord& AddGlassBlock(float x1, float y1, float x2, float y2, float n) {
    GlassBlockRecord& r = Add(t.GlassBlockTable);
    r.name = "G";
    r.x1 = x1;
    r.y1 = y1;
    r.x2 = x2;
    r.y2 = y2;
    r.refractive_index = n;
    r.green = 128;
    return r;
  }

  LensRecord& AddLens(bool convex, float x1, float y1, float x2, float y2, float f) {
    LensRecord& r = Add(convex ? t.ConvexLensTable : t.ConcaveLensTable);
    r.name = "L";
    r.x1 = x1;
    r.y1 = y1;
    r.x2 = x2;
    r.y2 = y2;
    r.focal_length = f;
    r.blue = 255;
    return r;
  }

  // A spherical mirror around (cx, cy) from start to end (radians).
  SphericalMirrorRecord& AddMirror(bool concave, float cx, float cy, float radius, double start, double end) {
    SphericalMirrorRecord& r = Add(concave ? t.ConcaveMirrorTable : t.ConvexMirrorTable);
    r.name = "S";
    SetArc(r, cx, cy, radius, start, end);
    r.blue = 255;
    return r;
  }

  // The circle, the angles and the end points an arc record keeps together.
  template <class R>
  static void SetArc(R& r, float cx, float cy, float radius, double start, double end) {
    r.cx = cx;
    r.cy = cy;
    r.radius = radius;
    r.start_angle = static_cast<float>(start);
    r.end_angle = static_cast<float>(end);
    r.x1 = static_cast<float>(cx + radius * std::cos(start));
    r.y1 = static_cast<float>(cy - radius * std::sin(start));
    r.x2 = static_cast<float>(cx + radius * std::cos(end));
    r.y2 = static_cast<float>(cy - radius * std::sin(end));
  }

  // A luminous point with rays toward the given points.
  LuminousObjectRecord& AddLuminous(const std::string& name, float x, float y,
                                    const std::vector<std::pair<float, float>>& targets,
                                    float tolerance = 1) {
    LuminousObjectRecord& r = Add(t.LuminousObjectTable);
    r.name = name;
    r.label = name;
    r.x = x;
    r.y = y;
    r.green = 128;
    r.ray_value = tolerance;
    r.ray_count = static_cast<int32_t>(targets.size());
    for (size_t k = 0; k < targets.size(); ++k) {
      r.rays[k] = Ray(x, y, targets[k].first, targets[k].second);
      r.rays[k].green = 128;
      r.rays[k].red = 0;
    }
    return r;
  }

  LineObjectRecord& AddLine(const std::string& name, float x1, float y1, float x2, float y2) {
    LineObjectRecord& r = Add(t.LineObjectTable);
    r.name = name;
    r.x1 = x1;
    r.y1 = y1;
    r.x2 = x2;
    r.y2 = y2;
    r.red = 128;
    return r;
  }

  TextObjectRecord& AddText(const std::string& name, const std::string& text, float x1, float y1, float x2,
                            float y2) {
    TextObjectRecord& r = Add(t.TextObjectTable);
    r.name = name;
    r.text = text;
    r.x1 = x1;
    r.y1 = y1;
    r.x2 = x2;
    r.y2 = y2;
    r.font_size = 10;
    r.blue = 128;
    return r;
  }

  // A command button: the caption, then the commands.
  TextObjectRecord& AddButton(const std::string& name, const std::string& commands, float x1 = 20,
                              float y1 = 20) {
    return AddText(name, "v*e*s*{" + name + commands, x1, y1, x1 + 60, y1 + 16);
  }

  // An arc body around (cx, cy) from start to end (radians).
  ArcBlockRecord& AddArcBlock(float cx, float cy, float radius, double start, double end, float n = 1.5f) {
    ArcBlockRecord& r = Add(t.ArcBlockTable);
    r.name = "B";
    SetArc(r, cx, cy, radius, start, end);
    r.refractive_index = n;
    r.blue = 255;
    return r;
  }

  // One logged run as the run button makes it (dynamic run down).
  struct Run {
    RunEnd end = RunEnd::Complete;
    TraceLog hits;
    DrawLog drawn;
  };
  Run Trace() {
    Run r;
    player.Painter().log = &r.drawn;
    player.RayTracer().log = &r.hits;
    r.end = player.SpeedButton8Click();
    player.Painter().log = nullptr;
    player.RayTracer().log = nullptr;
    return r;
  }

  // The hits of one trace ray, in order.
  static std::vector<HitLog> HitsOf(const Run& run, int ray) {
    std::vector<HitLog> out;
    for (const HitLog& h : run.hits.hits) {
      if (h.ray == ray) out.push_back(h);
    }
    return out;
  }
};

// The pixels other than the background within r of (x, y): whether
// something (a dotted circle, say) was drawn there.
inline int InkAround(const gfx::Bitmap& b, int x, int y, int r, gfx::Color background) {
  int n = 0;
  for (int py = y - r; py <= y + r; ++py) {
    for (int px = x - r; px <= x + r; ++px) n += b.Pixel(px, py) != background;
  }
  return n;
}

// Degrees of a direction in [0, 360).
inline double Degrees(double radians) {
  double d = radians / kDeg;
  while (d < 0) d += 360;
  while (d >= 360) d -= 360;
  return d;
}

// The difference of two directions in degrees, around the circle.
inline double DegreesApart(double a, double b) {
  const double d = std::fmod(std::abs(a - b), 360.0);
  return std::min(d, 360 - d);
}

}  // namespace light::testing
