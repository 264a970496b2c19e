#include "classic/optics/scene_drawing.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "classic/optics/animations.h"
#include "classic/optics/geometry.h"
#include "platform/text/cp936.h"
#include "platform/text/number.h"

namespace light {

namespace {

constexpr double kQuarterPi = 0.7853981633974483;
constexpr double kSixthPi = 0.5235987755982988;
constexpr double kThreeQuarterPi = 2.356194490192345;
constexpr uint32_t kPureRed = 0x0000FF;
constexpr uint32_t kPureBlue = 0xFF0000;
constexpr char kAxisFont[] = "Ms Scans Seris";
// The working copy of a text object's text, and of the two read-outs.
constexpr size_t kTextCopyBytes = 1023;
constexpr size_t kReadoutBytes = 19;
// Ticks further than this outside the picture can show neither their mark
// nor their label; a far-away origin starts counting here instead.
constexpr int64_t kTickMargin = 1000;
// A hatch repeats itself after a full turn; this many marks cover the
// longest arc many times over, and a float32 angle too large to advance by
// 0.2 ends the hatch too.
constexpr int kMaxHatchMarks = 1000;

struct Pt {
  double x, y;
};

// The point at pixel distance len from (x, y) in direction theta (y down).
Pt Along(double x, double y, double len, double theta) {
  return {x + len * std::cos(theta), y - len * std::sin(theta)};
}
Pt Along(Pt p, double len, double theta) { return Along(p.x, p.y, len, theta); }

void PointCircle(LightPainter& p, double x, double y) { p.Ellipse(x - 3, y - 3, x + 3, y + 3); }
void HandleSquare(LightPainter& p, double x, double y) { p.Rectangle(x - 5, y - 5, x + 5, y + 5); }

// A segment with its arrowhead at the second end.
void ArrowLine(LightPainter& p, float x1, float y1, float x2, float y2) {
  p.Line(x1, y1, x2, y2);
  Arrowhead(p, x2, y2, VectorAngle(x1, y1, x2, y2), kArrowAngle);
}

// The point's arrow standing on the axis line, tip at the point.
void UprightArrow(LightPainter& p, double x, double y, int32_t origin_y) {
  const double oy = origin_y;
  if (std::abs(y - oy) > 20) {
    const double s = oy > y ? 10 : -10;
    p.Polyline({{x, y},
                {x - 10, y + s},
                {x - 3, y + s},
                {x - 3, oy},
                {x + 3, oy},
                {x + 3, y + s},
                {x + 10, y + s},
                {x, y}});
  } else {
    const double s = oy > y ? 5 : (oy == y ? 0 : -5);
    p.Line(x, y, x, oy);
    p.Line(x, y, x - 5, y + s);
    p.Line(x, y, x + 5, y + s);
  }
}

// A hollow arrow 10 pixels wide for lines longer than 20 pixels, otherwise
// a line with an arrowhead.
void BroadArrow(LightPainter& p, float x1, float y1, float x2, float y2) {
  const double theta = VectorAngle(x1, y1, x2, y2);
  const double len = PointDistance(x1, y1, x2, y2);
  if (len > 20) {
    const Pt b = Along(x1, y1, len - 10, theta);
    const Pt s1 = Along(x1, y1, 5, theta - kHalfPi), s2 = Along(x1, y1, 5, theta + kHalfPi);
    const Pt b1 = Along(b, 5, theta + kHalfPi), b2 = Along(b, 10, theta + kHalfPi);
    const Pt b3 = Along(b, 10, theta - kHalfPi), b4 = Along(b, 5, theta - kHalfPi);
    p.Polyline({{s1.x, s1.y},
                {s2.x, s2.y},
                {b1.x, b1.y},
                {b2.x, b2.y},
                {x2, y2},
                {b3.x, b3.y},
                {b4.x, b4.y},
                {s1.x, s1.y}});
  } else {
    p.Line(x1, y1, x2, y2);
    Arrowhead(p, x2, y2, theta, kArrowAngle);
  }
}

std::string General5(double v) { return text::CFormat("%.5g", v); }

void HeightReadout(const ObjectTables& t, LightPainter& p, double x, double y) {
  p.Text(x, (t.OriginY + y) * 0.5, General5((t.OriginY - y) * t.Scale));
}

// A label in a fixed working buffer: at most that many code page 936 bytes.
std::string Readout(const std::string& utf8, size_t bytes) { return text::TruncateCp936(utf8, bytes); }

// 32-bit label arithmetic, wrapping as the stored integers do.
std::string TickLabel(int64_t offset, int32_t scale) {
  const uint32_t v = static_cast<uint32_t>(offset) * static_cast<uint32_t>(scale);
  return std::to_string(static_cast<int32_t>(v));
}

int64_t FirstUpFrom(int64_t origin, int64_t low) {
  if (origin >= low) return origin;
  return origin + 50 * ((low - origin + 49) / 50);
}
int64_t FirstDownFrom(int64_t origin, int64_t high) {
  if (origin <= high) return origin;
  return origin - 50 * ((origin - high + 49) / 50);
}

void DrawAxes(const ObjectTables& t, LightPainter& p, int w, int h) {
  const int64_t ox = t.OriginX, oy = t.OriginY;
  p.SetPenColor(static_cast<uint32_t>(t.AxisColor));
  p.Line(ox, 0, ox, h - 1);
  p.Line(0, oy, w - 1, oy);
  p.SetFontColor(static_cast<uint32_t>(t.AxisColor));
  p.SetFontName(kAxisFont);
  p.SetFontSize(8);
  auto tick_x = [&](int64_t x) {
    p.Line(static_cast<double>(x), static_cast<double>(oy - 3), static_cast<double>(x),
           static_cast<double>(oy));
    p.Text(static_cast<double>(x), static_cast<double>(oy + 3), TickLabel(x - ox, t.Scale));
  };
  auto tick_y = [&](int64_t y) {
    p.Line(static_cast<double>(ox - 3), static_cast<double>(y), static_cast<double>(ox),
           static_cast<double>(y));
    p.Text(static_cast<double>(ox + 3), static_cast<double>(y), TickLabel(oy - y, t.Scale));
  };
  for (int64_t x = FirstUpFrom(ox, -kTickMargin); x < w; x += 50) tick_x(x);
  for (int64_t x = FirstDownFrom(ox, w + kTickMargin); x > 0; x -= 50) tick_x(x);
  for (int64_t y = FirstUpFrom(oy, -kTickMargin); y < h; y += 50) tick_y(y);
  for (int64_t y = FirstDownFrom(oy, h + kTickMargin); y > 0; y -= 50) tick_y(y);
}

void DrawTextObject(const ObjectTables& t, LightPainter& p, const TextObjectRecord& r) {
  const uint32_t color = ColorOf(r);
  p.SetFontColor(color);
  p.SetPenColor(color);
  p.SetFontSize(r.font_size);
  p.SetFontName(r.font_name);
  // Written from the working copy too: the rest of a longer text lies far
  // beyond any picture, and laying it out at every repaint cost as much as
  // its length.
  const std::string copy = Readout(r.text, kTextCopyBytes);
  if (!StartsWith(copy, kButtonOpen)) {
    p.Text(r.x1, r.y1, copy);
    return;
  }
  const std::string rest = copy.substr(sizeof kButtonOpen - 1);
  const std::string caption = rest.substr(0, rest.find(kButtonClose));
  p.Text(r.x1, r.y1, caption);
  p.SetPenWidth(t.LineWidth);
  p.SetPenStyle(gfx::PenStyle::Solid);
  p.Rectangle(r.x1 - 2.0, r.y1 - 2.0, r.x2 + 2.0, r.y2 + 2.0);
  p.Polyline({{r.x1, r.y2 + 2.0},
              {r.x1, r.y2 + 4.0},
              {r.x2 + 4.0, r.y2 + 4.0},
              {r.x2 + 4.0, r.y1 + 2.0},
              {r.x2, r.y1 + 2.0}});
}

template <class R>
void DrawArc(LightPainter& p, const R& r) {
  p.Arc(r.cx - static_cast<double>(r.radius), r.cy - static_cast<double>(r.radius),
        r.cx + static_cast<double>(r.radius), r.cy + static_cast<double>(r.radius), r.x1, r.y1, r.x2, r.y2);
}

void DrawSphericalMirror(LightPainter& p, const SphericalMirrorRecord& r, double reach) {
  p.SetPenColor(ColorOf(r));
  DrawArc(p, r);
  HatchMarks(p, r, reach);
  const double beta = VectorAngle(r.cx, r.cy, (r.x1 + r.x2) * 0.5f, (r.y1 + r.y2) * 0.5f);
  const Pt v = Along(r.cx, r.cy, r.radius, beta);
  const Pt f{(v.x + r.cx) * 0.5, (v.y + r.cy) * 0.5};
  PointCircle(p, f.x, f.y);
  p.Ellipse(r.cx - 1.0, r.cy - 1.0, r.cx + 1.0, r.cy + 1.0);
  p.SetPenStyle(gfx::PenStyle::DashDot);
  p.Line(r.cx, r.cy, 2 * v.x - f.x, 2 * v.y - f.y);
  p.SetPenStyle(gfx::PenStyle::Solid);
}

// The centre dot and the dash-dot normal to the chord of an arc body.
template <class R>
void ArcBodyCentre(const ObjectTables& t, LightPainter& p, const R& r) {
  p.Ellipse(r.cx - 2.0, r.cy - 2.0, r.cx + 2.0, r.cy + 2.0);
  const double phi = VectorAngle(r.x1, r.y1, r.x2, r.y2) + kHalfPi;
  const Pt a = Along(r.cx, r.cy, 4.0 * r.radius, phi), b = Along(r.cx, r.cy, -4.0 * r.radius, phi);
  p.SetPenStyle(gfx::PenStyle::DashDot);
  p.SetPenWidth(1);
  p.Line(a.x, a.y, b.x, b.y);
  p.SetPenStyle(gfx::PenStyle::Solid);
  p.SetPenWidth(t.LineWidth);
}

void DrawLens(LightPainter& p, const LensRecord& r, double spread) {
  p.SetPenColor(ColorOf(r));
  p.Line(r.x1, r.y1, r.x2, r.y2);
  const double theta = VectorAngle(r.x1, r.y1, r.x2, r.y2);
  Arrowhead(p, r.x2, r.y2, theta, spread);
  Arrowhead(p, r.x1, r.y1, VectorAngle(r.x2, r.y2, r.x1, r.y1), spread);
  const Pt m{(r.x1 + static_cast<double>(r.x2)) * 0.5, (r.y1 + static_cast<double>(r.y2)) * 0.5};
  const double phi = theta + kHalfPi;
  const double f = r.focal_length;
  const Pt f1 = Along(m, f, phi), f2 = Along(m, -f, phi);
  PointCircle(p, f1.x, f1.y);
  PointCircle(p, f2.x, f2.y);
  const Pt a = Along(m, 2 * f, phi), b = Along(m, -2 * f, phi);
  p.SetPenStyle(gfx::PenStyle::DashDot);
  p.Line(a.x, a.y, b.x, b.y);
  p.SetPenStyle(gfx::PenStyle::Solid);
}

}  // namespace

void HatchMarks(LightPainter& p, const SphericalMirrorRecord& r, double reach) {
  // Every mark lies along a radial between these signed distances from the
  // centre: in the ring between them, or across the centre.
  const double near = std::min<double>(r.radius, r.radius + reach),
               far = std::max<double>(r.radius, r.radius + reach);
  const double inner = near > 0 ? near : far < 0 ? -far : 0, outer = std::max(std::abs(near), std::abs(far));
  // Off the picture, none of the (up to a thousand) marks is worked out.
  if (p.RingOffscreen(r.cx, r.cy, inner, outer)) return;
  // A circle much larger than the picture passes it in a narrow range of
  // directions: only the marks in that range are worked out (while the
  // angles are small enough for the range to be placed on their turn).
  double lo = 0, hi = 0;
  const bool ranged = inner > 0 && std::abs(r.start_angle) < 1e6 &&
                      p.DirectionsToPicture(r.cx, r.cy, std::abs(reach), lo, hi);
  if (ranged && far < 0) {
    lo += kPi;  // the marks of a negative radius point the other way
    hi += kPi;
  }
  constexpr double kTurnSlack = 1e-6;
  lo -= kTurnSlack;
  hi += kTurnSlack;
  float phi = r.start_angle;
  for (int marks = 0; phi < r.end_angle && marks < kMaxHatchMarks; ++marks) {
    // The range of the turn the angle is in: the first that ends at or
    // after it.
    if (ranged && (phi > hi || phi <= hi - kTwoPi)) {
      const double turns = std::ceil((phi - hi) / kTwoPi);
      lo += turns * kTwoPi;
      hi += turns * kTwoPi;
    }
    if (!ranged || phi >= lo) {
      const Pt a = Along(r.cx, r.cy, r.radius, phi), b = Along(r.cx, r.cy, r.radius + reach, phi);
      p.Line(a.x, a.y, b.x, b.y);
    }
    const float next = phi + 0.2f;
    if (!(next > phi)) break;
    phi = next;
  }
}

void DrawSelectionMarks(const ObjectTables& t, LightPainter& p) {
  p.SetPenColor(kPureBlue);
  p.Canvas().brush.style = gfx::BrushStyle::Solid;
  auto picked = [&](auto& table) -> decltype(&table.records[0]) {
    if (table.current < 0 || table.current >= table.count) return nullptr;
    return &table.records[static_cast<size_t>(table.current)];
  };
  auto ends = [&](auto* r) {
    if (r == nullptr) return;
    HandleSquare(p, r->x1, r->y1);
    HandleSquare(p, r->x2, r->y2);
  };
  auto corners = [&](auto* r) {
    if (r == nullptr) return;
    HandleSquare(p, r->x1, r->y1);
    HandleSquare(p, r->x1, r->y2);
    HandleSquare(p, r->x2, r->y1);
    HandleSquare(p, r->x2, r->y2);
  };
  auto three = [&](auto* r) {
    if (r == nullptr) return;
    HandleSquare(p, r->x1, r->y1);
    HandleSquare(p, r->x2, r->y2);
    HandleSquare(p, r->x3, r->y3);
  };
  switch (t.PickedKind) {
    case kLightRay:
      ends(picked(t.LightRayTable));
      break;
    case kGlassBlock:
      corners(picked(t.GlassBlockTable));
      break;
    case kPrism:
      three(picked(t.PrismTable));
      break;
    case kArcBlock:
      ends(picked(t.ArcBlockTable));
      break;
    case kArcSlab:
      ends(picked(t.ArcSlabTable));
      break;
    case kConvexLens:
      ends(picked(t.ConvexLensTable));
      break;
    case kConcaveLens:
      ends(picked(t.ConcaveLensTable));
      break;
    case kConvexMirror:
      ends(picked(t.ConvexMirrorTable));
      break;
    case kConcaveMirror:
      ends(picked(t.ConcaveMirrorTable));
      break;
    case kPlaneMirror:
      ends(picked(t.PlaneMirrorTable));
      break;
    case kLineObject:
      ends(picked(t.LineObjectTable));
      break;
    case kTextObject:
      corners(picked(t.TextObjectTable));
      break;
    case kAngleTool:
      three(picked(t.AngleToolTable));
      break;
    case kLuminousObject:
      if (auto* r = picked(t.LuminousObjectTable)) {
        PointCircle(p, r->x, r->y);
        for (int k = 0; k < r->ray_count && k < kLuminousRayCapacity; ++k) {
          PointCircle(p, r->rays[static_cast<size_t>(k)].x2, r->rays[static_cast<size_t>(k)].y2);
        }
        p.Canvas().brush.style = gfx::BrushStyle::Clear;
        p.Ellipse(r->x - 10.0, r->y - 10.0, r->x + 10.0, r->y + 10.0);
        p.Canvas().brush.style = gfx::BrushStyle::Solid;
      }
      break;
    case kImageLink:
      if (auto* r = picked(t.ImageLinkTable)) p.Line(r->x1, r->y1, r->x2, r->y2);
      break;
    case kLightSource:
      if (auto* r = picked(t.LightSourceTable)) {
        ends(r);
        for (int k = 0; k < r->ray_count && k < kSourceRayCapacity; ++k) {
          PointCircle(p, r->rays[static_cast<size_t>(k)].x2, r->rays[static_cast<size_t>(k)].y2);
        }
      }
      break;
    case kRodMarker:
      ends(picked(t.RodMarkerTable));
      break;
    default:
      break;
  }
}

void Arrowhead(LightPainter& p, double tx, double ty, double theta, double spread, bool logged) {
  for (const double side : {theta + spread, theta - spread}) {
    const Pt e = Along(tx, ty, 10, side);
    if (logged) {
      p.Segment(tx, ty, e.x, e.y, SegmentKind::Arrow);
    } else {
      p.Line(tx, ty, e.x, e.y);
    }
  }
}

void DrawImagePoint(const ObjectTables& t, LightPainter& p, const ImagePointRecord& r, bool repaint) {
  if (r.imageSide != 0) p.SetPenStyle(gfx::PenStyle::Dot);
  const uint32_t color = ColorOf(r);
  p.SetPenColor(color);
  PointCircle(p, r.x, r.y);
  p.SetFontColor(color);
  if (repaint) p.SetFontSize(10);
  p.Text(r.x + 8.0, r.y + 8.0, r.label);
  if (r.arrowFlag == 1) UprightArrow(p, r.x, r.y, t.OriginY);
  if (repaint && r.luminousIndex >= 0 && r.luminousIndex < t.LuminousObjectTable.count &&
      t.LuminousObjectTable.records[static_cast<size_t>(r.luminousIndex)].show_height == 1) {
    HeightReadout(t, p, r.x, r.y);
  }
  p.SetPenStyle(gfx::PenStyle::Solid);
}

void DrawImageLinkLine(const ObjectTables& t, LightPainter& p, const ImageLinkLineRecord& r, bool repaint) {
  if (r.imageSide != 0) p.SetPenStyle(gfx::PenStyle::Dot);
  p.SetPenColor(ColorOf(r));
  BroadArrow(p, r.x1, r.y1, r.x2, r.y2);
  if (repaint && r.linkIndex >= 0 && r.linkIndex < t.ImageLinkTable.count &&
      t.ImageLinkTable.records[static_cast<size_t>(r.linkIndex)].show_length == 1) {
    p.SetFontSize(10);
    p.Text((r.x1 + r.x2) * 0.5, (r.y1 + r.y2) * 0.5,
           General5(t.Scale * PointDistance(r.x1, r.y1, r.x2, r.y2)));
  }
  p.SetPenStyle(gfx::PenStyle::Solid);
}

void ReDraw(ObjectTables& t, LightPainter& p) {
  gfx::Canvas& c = p.Canvas();
  const int w = p.Width(), h = p.Height();

  // 1. Background, its outline in the pen colour already in force.
  p.SetPenWidth(t.LineWidth);
  c.pen.mode = gfx::PenMode::Copy;
  c.brush.style = gfx::BrushStyle::Solid;
  c.brush.color = static_cast<uint32_t>(t.BackgroundColor);
  p.Rectangle(-1, -1, w + 1.0, h + 1.0);

  // 2. Axes, ticks and labels on the background brush.
  DrawAxes(t, p, w, h);

  // 3. From here rectangles and ellipses are outlines and texts transparent.
  c.brush.style = gfx::BrushStyle::Clear;
  p.SetPenColor(kPureRed);
  for (const LightRayRecord& r : t.LightRayTable) {
    p.SetPenColor(ColorOf(r));
    ArrowLine(p, r.x1, r.y1, r.x2, r.y2);
  }

  // 4. Lines; a styled line is one pixel wide, and so are the solid ones after it.
  for (const LineObjectRecord& r : t.LineObjectTable) {
    p.SetPenStyle(r.pen_style);
    if (r.pen_style != 0) p.SetPenWidth(1);
    p.SetPenColor(ColorOf(r));
    p.Line(r.x1, r.y1, r.x2, r.y2);
    if (r.show_length == 1) {
      p.SetFontColor(ColorOf(r));
      p.SetFontSize(10);
      p.Text((r.x1 + r.x2) * 0.5, (r.y1 + r.y2) * 0.5,
             Readout(text::CFormat("%.2f", r.length), kReadoutBytes));
    }
  }

  // 5. The rod marker: a band with slanted ends and a handle behind its start.
  for (const RodMarkerRecord& r : t.RodMarkerTable) {
    p.SetPenStyle(gfx::PenStyle::Solid);
    p.SetPenWidth(2);
    p.SetPenColor(ColorOf(r));
    p.Line(r.x1, r.y1, r.x2, r.y2);
    p.SetPenWidth(1);
    const double theta = VectorAngle(r.x1, r.y1, r.x2, r.y2);
    const double phi = theta + kQuarterPi;
    const Pt a = Along(r.x2, r.y2, -5, phi), b = Along(r.x2, r.y2, 5, phi);
    const Pt c1 = Along(r.x1, r.y1, 5, phi), d = Along(r.x1, r.y1, -5, phi);
    p.Polyline({{a.x, a.y}, {b.x, b.y}, {c1.x, c1.y}, {d.x, d.y}, {a.x, a.y}});
    const Pt handle = Along(r.x1, r.y1, 10, theta + kPi);
    p.Line(r.x1, r.y1, handle.x, handle.y);
    const Pt e = Along(handle, 5, phi), f = Along(handle, -5, phi);
    p.Line(e.x, e.y, f.x, f.y);
  }
  p.SetPenWidth(t.LineWidth);
  p.SetPenStyle(gfx::PenStyle::Solid);

  // 6. Angle tools with their angle at the vertex.
  for (const AngleToolRecord& r : t.AngleToolTable) {
    p.SetPenColor(ColorOf(r));
    p.Polyline({{r.x1, r.y1}, {r.x2, r.y2}, {r.x3, r.y3}});
    p.SetFontColor(ColorOf(r));
    p.SetFontSize(10);
    p.Text(r.x2, r.y2, Readout(text::CFormat("%.2f", r.angle) + "°", kReadoutBytes));
  }

  // 7. Texts and command buttons.
  for (const TextObjectRecord& r : t.TextObjectTable) DrawTextObject(t, p, r);

  // 8. Luminous objects with their rays.
  for (const LuminousObjectRecord& r : t.LuminousObjectTable) {
    p.SetPenColor(ColorOf(r));
    PointCircle(p, r.x, r.y);
    p.SetFontSize(10);
    p.SetFontColor(ColorOf(r));
    p.Text(r.x + 8.0, r.y + 8.0, r.label);
    if (r.arrow == 1) UprightArrow(p, r.x, r.y, t.OriginY);
    for (int k = 0; k < r.ray_count && k < kLuminousRayCapacity; ++k) {
      const LightRayRecord& ray = r.rays[static_cast<size_t>(k)];
      p.SetPenColor(ColorOf(ray));
      ArrowLine(p, ray.x1, ray.y1, ray.x2, ray.y2);
    }
    if (r.show_height == 1) HeightReadout(t, p, r.x, r.y);
  }

  // 9. Image points of the last run.
  for (const ImagePointRecord& r : t.ImagePointTable) DrawImagePoint(t, p, r, true);

  // 10. Image links, their ends moved onto the luminous objects they name
  // (the last object of a name wins).
  for (ImageLinkRecord& r : t.ImageLinkTable) {
    for (const LuminousObjectRecord& o : t.LuminousObjectTable) {
      if (o.name == r.first_name) {
        r.x1 = o.x;
        r.y1 = o.y;
      } else if (o.name == r.second_name) {
        r.x2 = o.x;
        r.y2 = o.y;
      }
    }
    p.SetPenColor(ColorOf(r));
    BroadArrow(p, r.x1, r.y1, r.x2, r.y2);
    if (r.show_length == 1) {
      p.SetFontSize(10);
      p.Text((r.x1 + r.x2) * 0.5, (r.y1 + r.y2) * 0.5,
             General5(t.Scale * PointDistance(r.x1, r.y1, r.x2, r.y2)));
    }
  }

  // 11. Lines between the images of linked objects.
  for (const ImageLinkLineRecord& r : t.ImageLinkLineTable) DrawImageLinkLine(t, p, r, true);

  // 12. Trails, in the pen colour left by the last shape.
  for (const ImageTrailRecord& r : t.ImageTrailTable) {
    const int n = std::min(r.point_count, kTrailPointCapacity);
    if (n <= 1) continue;
    p.SetPenStyle(gfx::PenStyle::Solid);
    p.SetPenWidth(t.LineWidth);
    std::vector<gfx::Point> pts;
    pts.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
      pts.push_back({r.points[static_cast<size_t>(i)][0], r.points[static_cast<size_t>(i)][1]});
    c.Polyline(pts);
  }

  // 13. Light sources and their parallel rays.
  for (const LightSourceRecord& r : t.LightSourceTable) {
    p.SetPenColor(ColorOf(r));
    p.Line(r.x1, r.y1, r.x2, r.y2);
    for (int k = 0; k < r.ray_count && k < kSourceRayCapacity; ++k) {
      const LightRayRecord& ray = r.rays[static_cast<size_t>(k)];
      p.SetPenColor(ColorOf(ray));
      ArrowLine(p, ray.x1, ray.y1, ray.x2, ray.y2);
    }
  }

  // 14, 15. Lenses: heads outwards for converging, inwards for diverging.
  for (const LensRecord& r : t.ConvexLensTable) DrawLens(p, r, kArrowAngle);
  for (const LensRecord& r : t.ConcaveLensTable) DrawLens(p, r, kSixthPi);

  // 16, 17. Spherical mirrors, hatched on their back.
  for (const SphericalMirrorRecord& r : t.ConcaveMirrorTable) DrawSphericalMirror(p, r, 10);
  for (const SphericalMirrorRecord& r : t.ConvexMirrorTable) DrawSphericalMirror(p, r, -10);

  // 18. Arc blocks: arc and chord.
  for (const ArcBlockRecord& r : t.ArcBlockTable) {
    p.SetPenColor(ColorOf(r));
    DrawArc(p, r);
    p.Line(r.x1, r.y1, r.x2, r.y2);
    ArcBodyCentre(t, p, r);
  }

  // 19. Arc slabs: arc, two sides and the far side.
  for (const ArcSlabRecord& r : t.ArcSlabTable) {
    p.SetPenColor(ColorOf(r));
    DrawArc(p, r);
    p.Line(r.x1, r.y1, r.x3, r.y3);
    p.Line(r.x2, r.y2, r.x4, r.y4);
    p.Line(r.x3, r.y3, r.x4, r.y4);
    ArcBodyCentre(t, p, r);
  }

  // 20. Glass blocks.
  for (const GlassBlockRecord& r : t.GlassBlockTable) {
    p.SetPenColor(ColorOf(r));
    p.Rectangle(r.x1, r.y1, r.x2, r.y2);
  }

  // 21. Plane mirrors with ten hatch marks on their back.
  for (const PlaneMirrorRecord& r : t.PlaneMirrorTable) {
    p.SetPenColor(ColorOf(r));
    p.Line(r.x1, r.y1, r.x2, r.y2);
    const double len = PointDistance(r.x1, r.y1, r.x2, r.y2);
    const double theta = VectorAngle(r.x1, r.y1, r.x2, r.y2);
    for (int i = 0; i < 10; ++i) {
      const Pt q = Along(r.x1, r.y1, i * len * 0.1, theta);
      const Pt e = Along(q, 10, theta + kThreeQuarterPi);
      p.Line(q.x, q.y, e.x, e.y);
    }
  }

  // 22. Prisms.
  for (const PrismRecord& r : t.PrismTable) {
    p.SetPenColor(ColorOf(r));
    p.Polyline({{r.x1, r.y1}, {r.x2, r.y2}, {r.x3, r.y3}, {r.x1, r.y1}});
  }

  // 23, 24. The picked object's handles, then the pen the run draws with.
  DrawSelectionMarks(t, p);
  p.SetPenColor(kPureRed);
  c.brush.style = gfx::BrushStyle::Clear;
}

}  // namespace light
