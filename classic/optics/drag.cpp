/*
 * Turns a mouse press and the drag after it into changes of the scene's records. PressScene looks
 * first for a handle of the object already picked, then for an object under the pointer, and
 * leaves the result in ObjectTables: the picked kind, the drag mode (1 moves the whole object, 2
 * one handle), the grab offset or handle number, and an Xor pen on the canvas. DrawDragOutline,
 * DragAngle and WriteDrag work from that state, so a press has to come before them. The outline,
 * the angle and the write each apply the same geometry to the record, so a change to how one kind
 * moves has to be made in all that cover it.
 */
#include "classic/optics/drag.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <type_traits>

#include "classic/optics/animations.h"
#include "classic/optics/geometry.h"
#include "classic/optics/object_motion.h"
#include "classic/optics/record_visit.h"
#include "classic/optics/scene_drawing.h"
#include "platform/text/number.h"

namespace light {

namespace {

// Colours hold red in the low byte and blue in the high one, 0xBBGGRR.
constexpr uint32_t kPureRed = 0x0000FF;
constexpr uint32_t kPureBlue = 0xFF0000;

// The order in which a press looks for an object: small and thin things
// first, so a ray crossing a glass block or a button is picked rather than
// the body. A luminous point comes before every line: it usually sits on the
// track its animation moves it along, and a press on the point means the
// point.
constexpr int32_t kPickOrder[] = {kLuminousObject, kLightRay,   kLineObject,  kAngleTool,    kTextObject,
                                  kImageLink,  kLightSource, kRodMarker,    kGlassBlock,    kPrism,
                                  kConvexLens, kConcaveLens, kConvexMirror, kConcaveMirror, kArcBlock,
                                  kArcSlab,    kPlaneMirror};

// A screen point in doubles, so that outlines are worked out without rounding to the records'
// floats at each step.
struct Pt {
  double x, y;
};

// Angles are in radians and screen y grows downward, hence the minus before the sine: from (100,
// 100), a length of 10 at a quarter turn leads up to (100, 90). A negative length goes the
// opposite way.
Pt Along(Pt p, double len, double theta) {
  return {p.x + len * std::cos(theta), p.y - len * std::sin(theta)};
}
Pt Mid(Pt a, Pt b) { return {(a.x + b.x) * 0.5, (a.y + b.y) * 0.5}; }
// VectorAngle takes floats, so the points are narrowed here; the result is in radians and fits
// Along.
float Direction(Pt a, Pt b) {
  return VectorAngle(static_cast<float>(a.x), static_cast<float>(a.y), static_cast<float>(b.x),
                     static_cast<float>(b.y));
}

// Segment records with a handle at each end. Image links and rod markers are left out: they can be
// dragged only as a whole.
template <class R>
constexpr bool kHasEndHandles =
    kIsSegmentRecord<R> && !std::is_same_v<R, ImageLinkRecord> && !std::is_same_v<R, RodMarkerRecord>;

// ---- hit tests of the press ----

bool InReach(float hx, float hy, int x, int y) {
  // Both limits are strict, so a handle at 100 is reached from 96 to 104 on each axis.
  return std::abs(x - static_cast<double>(hx)) < 5 && std::abs(y - static_cast<double>(hy)) < 5;
}

// Inside the ellipse with foci a and b whose string is |ab| + tolerance.
bool NearSegment(float ax, float ay, float bx, float by, int x, int y, int tolerance) {
  // The reach is widest at the middle of the segment and shrinks towards its ends. For a segment
  // 100 long, tolerance 1 accepts points about 7 pixels off the middle but less than half a pixel
  // past an end; tolerance 5 accepts about 16 off the middle.
  const float px = static_cast<float>(x), py = static_cast<float>(y);
  const float sum = PointDistance(px, py, ax, ay) + PointDistance(px, py, bx, by);
  return PointDistance(ax, ay, bx, by) + static_cast<float>(tolerance) > sum;
}

template <class R>
bool InBox(const R& r, int x, int y) {
  // The edges themselves do not count, and the corners must be in order: with x1 greater than x2
  // no point is ever inside.
  return r.x1 < x && x < r.x2 && r.y1 < y && y < r.y2;
}

// Gathers an arc record's centre, angles and radius in the form the geometry tests take.
template <class R>
ArcSpec ArcOf(const R& r) {
  return ArcSpec{r.cx, r.cy, r.start_angle, r.end_angle, r.radius};
}

// Picks the test by record type at compile time. The kind is needed only in the last branch, where
// an image link gets a wider tolerance than the other segments. A lens is hit on its line, not at
// its foci or on its axis.
template <class R>
bool Hits(const ObjectTables& t, int32_t kind, const R& r, int x, int y) {
  if constexpr (kIsBoxRecord<R>) {
    return InBox(r, x, y);
  } else if constexpr (std::is_same_v<R, AngleToolRecord>) {
    return NearSegment(r.x1, r.y1, r.x2, r.y2, x, y, 1) || NearSegment(r.x3, r.y3, r.x2, r.y2, x, y, 1);
  } else if constexpr (std::is_same_v<R, LuminousObjectRecord>) {
    return PointDistance(r.x, r.y, static_cast<float>(x), static_cast<float>(y)) < 10;
  } else if constexpr (std::is_same_v<R, PrismRecord>) {
    return PointInTriangle(FrameOf(t), trunc32(r.x1), trunc32(r.y1), trunc32(r.x2), trunc32(r.y2),
                           trunc32(r.x3), trunc32(r.y3), x, y);
  } else if constexpr (std::is_same_v<R, SphericalMirrorRecord>) {
    // The whole circle counts, not just the arc.
    return std::abs(r.radius - PointDistance(r.cx, r.cy, static_cast<float>(x), static_cast<float>(y))) < 10;
  } else if constexpr (std::is_same_v<R, ArcBlockRecord>) {
    return ArcHit(FrameOf(t), ArcOf(r), x, y);
  } else if constexpr (std::is_same_v<R, ArcSlabRecord>) {
    return InQuadrilateralOutsideSector(FrameOf(t), ArcOf(r), trunc32(r.x1), trunc32(r.y1), trunc32(r.x3),
                                        trunc32(r.y3), trunc32(r.x4), trunc32(r.y4), trunc32(r.x2),
                                        trunc32(r.y2), x, y);
  } else {
    return NearSegment(r.x1, r.y1, r.x2, r.y2, x, y, kind == kImageLink ? 5 : 1);
  }
}

// The handle of the record in reach of (x, y), 0 for none, with its point.
template <class R>
int32_t HandleAt(const R& r, int x, int y, float& hx, float& hy) {
  // Stays 0 when nothing is in reach, and hx and hy are then left untouched. The numbers given
  // here are the ones HandleOutline, WriteHandle and DragAngle switch on, so they must change
  // together.
  int32_t handle = 0;
  auto take = [&](int32_t code, float px, float py) {
    handle = code;
    hx = px;
    hy = py;
  };
  if constexpr (std::is_same_v<R, LuminousObjectRecord>) {
    const float px = static_cast<float>(x), py = static_cast<float>(y);
    // Handle 1 is the point itself and k + 2 the far end of ray k, so the first ray's end is
    // handle 2. The rays are tried even after the point matched, so a ray end in reach wins over
    // the point.
    if (PointDistance(r.x, r.y, px, py) <= 3) take(1, r.x, r.y);
    for (int k = 0; k < r.ray_count && k < kLuminousRayCapacity; ++k) {
      const LightRayRecord& ray = r.rays[static_cast<size_t>(k)];
      if (PointDistance(ray.x2, ray.y2, px, py) <= 3) {
        take(k + 2, ray.x2, ray.y2);
        break;
      }
    }
  } else if constexpr (std::is_same_v<R, GlassBlockRecord>) {
    // Corners 1 and 2 lie on the x1 side, 3 and 4 on the x2 side, with the y1 corner first in each
    // pair. The first one in reach wins.
    const float corners[4][2] = {{r.x1, r.y1}, {r.x1, r.y2}, {r.x2, r.y1}, {r.x2, r.y2}};
    for (int i = 0; i < 4 && handle == 0; ++i) {
      if (InReach(corners[i][0], corners[i][1], x, y)) take(i + 1, corners[i][0], corners[i][1]);
    }
  } else if constexpr (kHasThirdPoint<R>) {
    const float points[3][2] = {{r.x1, r.y1}, {r.x2, r.y2}, {r.x3, r.y3}};
    for (int i = 0; i < 3 && handle == 0; ++i) {
      if (InReach(points[i][0], points[i][1], x, y)) take(i + 1, points[i][0], points[i][1]);
    }
  } else if constexpr (kHasEndHandles<R> || kIsArcRecord<R>) {
    // End 2 wins when both ends are in reach.
    if (InReach(r.x1, r.y1, x, y)) take(1, r.x1, r.y1);
    if (InReach(r.x2, r.y2, x, y)) take(2, r.x2, r.y2);
  }
  return handle;
}

// Text objects, image links and rod markers have no handles, so a press on one already picked goes
// straight to the search for objects. A kind whose table has no capacity is turned down as well.
bool HasHandles(int32_t kind) {
  return kind != kTextObject && kind != kImageLink && kind != kRodMarker && TableCapacity(kind) > 0;
}

// The point a whole move is measured from: the centre of an arc, the luminous point, or else the
// first point. WholeOutline and WriteWhole place this same point, so the three must agree, or the
// object would jump when it is written.
template <class R>
Pt ReferencePoint(const R& r) {
  if constexpr (kIsArcRecord<R>) {
    return {r.cx, r.cy};
  } else if constexpr (std::is_same_v<R, LuminousObjectRecord>) {
    return {r.x, r.y};
  } else {
    return {r.x1, r.y1};
  }
}

// Kinds whose direction is reported when they are picked; for the others Pick leaves angle_readout
// as it was.
bool ShowsDirection(int32_t kind) {
  switch (kind) {
    case kLightRay:
    case kLineObject:
    case kImageLink:
    case kLightSource:
    case kRodMarker:
    case kConvexLens:
    case kConcaveLens:
    case kPlaneMirror:
      return true;
    default:
      return false;
  }
}

// Picks record `index` of `kind`, marks it and starts its move.
void Pick(ObjectTables& t, LightPainter& p, int32_t kind, int index, int x, int y,
          std::string& angle_readout) {
  // The kind and the table's current index are stored before DrawSelectionMarks, which is handed
  // no index and has to find the object through the tables.
  gfx::Canvas& c = p.Canvas();
  t.PickedKind = kind;
  VisitTable(t, kind, [&](auto& table) { table.current = index; });
  // Kept from before the marks are drawn, because the image link branch below puts it back.
  const gfx::BrushStyle brush_before = c.brush.style;
  if (kind != kAngleTool) DrawSelectionMarks(t, p);
  VisitRecord(t, kind, index, [&](const auto& r) {
    using R = RecordOf<decltype(r)>;
    if constexpr (kIsSegmentRecord<R>) {
      if (ShowsDirection(kind)) angle_readout = DegreesText(DirectionDegrees(r.x1, r.y1, r.x2, r.y2));
    }
    const Pt ref = ReferencePoint(r);
    // The offset from the reference point to the pointer, cut to whole pixels. A lens with its
    // first end at (400, 100) pressed at (400, 350) gives (0, 250); with the pointer at (450, 350)
    // that end belongs at (450, 100).
    t.GrabDX = trunc32(x - ref.x);
    t.GrabDY = trunc32(y - ref.y);
    if constexpr (kIsBoxRecord<R>) {
      // A box keeps the size it had at the press: its far corner is later worked out from this
      // width and height, not from the record.
      t.GrabWidth = trunc32(static_cast<double>(r.x2) - r.x1);
      t.GrabHeight = trunc32(static_cast<double>(r.y2) - r.y1);
    }
  });
  // The outline is drawn with what is left here: blue and filled for a
  // luminous object, red over the old brush for an image link.
  if (kind == kLuminousObject) {
    p.SetPenColor(kPureBlue);
    c.brush.style = gfx::BrushStyle::Solid;
  } else if (kind == kImageLink) {
    p.SetPenColor(kPureRed);
    c.brush.style = brush_before;
  } else {
    p.SetPenColor(kPureRed);
    c.brush.style = gfx::BrushStyle::Clear;
  }
  t.DragMode = 1;
  t.LastX = x;
  t.LastY = y;
  // Switched on after the selection marks are drawn, so it acts only on the outlines that follow.
  // With an Xor pen, drawing the same outline a second time removes it and brings the picture
  // back.
  c.pen.mode = gfx::PenMode::Xor;
}

// ---- outlines ----

void ArcShape(LightPainter& p, Pt c, double r, Pt e1, Pt e2) {
  // The arc is passed as the square around its whole circle, then the two points where it starts
  // and ends.
  p.Arc(c.x - r, c.y - r, c.x + r, c.y + r, e1.x, e1.y, e2.x, e2.y);
}

void Circle(LightPainter& p, Pt c, double r) { p.Ellipse(c.x - r, c.y - r, c.x + r, c.y + r); }

// Leaves the pen solid whatever its style was before, so the lines drawn next are not dashed.
void DashDotLine(LightPainter& p, Pt a, Pt b) {
  p.SetPenStyle(gfx::PenStyle::DashDot);
  p.Line(a.x, a.y, b.x, b.y);
  p.SetPenStyle(gfx::PenStyle::Solid);
}

void Line(LightPainter& p, Pt a, Pt b) { p.Line(a.x, a.y, b.x, b.y); }

// Draws the lens line, a small circle at each focus and the axis out to twice the focal length on
// both sides. A lens from (400, 100) to (400, 500) with f = 100 has its foci at (300, 300) and
// (500, 300) and its axis from x = 200 to 600. Both sides are drawn, so the sign of f makes no
// difference.
void LensOutline(LightPainter& p, Pt a, Pt b, double f) {
  Line(p, a, b);
  const Pt m = Mid(a, b);
  const double phi = static_cast<double>(Direction(a, b)) + kHalfPi;
  Circle(p, Along(m, f, phi), 3);
  Circle(p, Along(m, -f, phi), 3);
  DashDotLine(p, Along(m, 2 * f, phi), Along(m, -2 * f, phi));
}

// Where an arc is to be drawn. Its ends are worked out from the centre, radius and angles, not
// read from the record, so a moved or turned arc can be outlined while the record stays as it is.
struct ArcPlace {
  Pt c;
  double r;
  double a1, a2;
  Pt e1() const { return Along(c, r, a1); }
  Pt e2() const { return Along(c, r, a2); }
};

// Marks the centre and draws the axis through it at right angles to the chord, four radii each
// way.
void ArcMarks(LightPainter& p, const ArcPlace& a) {
  Circle(p, a.c, 2);
  const double psi = static_cast<double>(Direction(a.e1(), a.e2())) + kHalfPi;
  DashDotLine(p, Along(a.c, 4 * a.r, psi), Along(a.c, -4 * a.r, psi));
}

// For an arc of less than half a circle, v is the mirror's vertex, and the focus lies halfway
// between it and the centre. The axis runs on past the vertex by half a radius: with the centre at
// (0, 0) and the vertex at (100, 0), the focus is at (50, 0) and the axis ends at (150, 0).
void MirrorOutline(LightPainter& p, const ArcPlace& a) {
  const Pt e1 = a.e1(), e2 = a.e2();
  ArcShape(p, a.c, a.r, e1, e2);
  const double phi = Direction(a.c, Mid(e1, e2));
  const Pt v = Along(a.c, a.r, phi);
  const Pt focus = Mid(a.c, v);
  Circle(p, focus, 3);
  Circle(p, a.c, 1);
  DashDotLine(p, a.c, {2 * v.x - focus.x, 2 * v.y - focus.y});
}

void SlabSides(LightPainter& p, const ArcPlace& a, float thickness, const ModelFrame& f) {
  const Pt e1 = a.e1(), e2 = a.e2();
  const double phi = Direction(a.c, Mid(e1, e2));
  // The sides start at the chord, so they must first cover the depth of the arc, r - r * cos(span
  // / 2), and then the thickness. With r = 100, a span of 120 degrees and a scaled thickness of
  // 20, that is 50 + 20 = 70.
  const double t = thickness / f.Divisor() + a.r - a.r * std::cos((a.a2 - a.a1) / 2);
  const Pt k1 = Along(e1, t, phi), k2 = Along(e2, t, phi);
  Line(p, e1, k1);
  Line(p, e2, k2);
  Line(p, k1, k2);
}

// An arc body or mirror drawn at a place: mirrors moved whole show their
// focus and axis, turned ones only the arc and its marks.
template <class R>
void ArcOutline(const ObjectTables& t, LightPainter& p, int32_t kind, const R& r, const ArcPlace& a,
                bool whole) {
  if (whole && std::is_same_v<R, SphericalMirrorRecord>) {
    MirrorOutline(p, a);
    return;
  }
  ArcShape(p, a.c, a.r, a.e1(), a.e2());
  // A slab is closed by two sides and a flat back, an arc block by its chord; a turned mirror
  // stays open.
  if constexpr (std::is_same_v<R, ArcSlabRecord>) {
    SlabSides(p, a, r.thickness, FrameOf(t));
  } else if (kind == kArcBlock) {
    Line(p, a.e1(), a.e2());
  }
  ArcMarks(p, a);
}

// Draws the record as it would look with its reference point at `at`, keeping the other points'
// offsets from it. The record itself is only read.
template <class R>
void WholeOutline(const ObjectTables& t, LightPainter& p, int32_t kind, const R& r, Pt at) {
  if constexpr (kIsBoxRecord<R>) {
    p.Rectangle(at.x, at.y, at.x + t.GrabWidth, at.y + t.GrabHeight);
  } else if constexpr (std::is_same_v<R, LuminousObjectRecord>) {
    Circle(p, at, 3);
    // Bounded by the array's capacity as well as by ray_count, so a count larger than the array
    // cannot read past its end.
    for (int k = 0; k < r.ray_count && k < kLuminousRayCapacity; ++k) {
      const LightRayRecord& ray = r.rays[static_cast<size_t>(k)];
      Line(p, at, {at.x + (static_cast<double>(ray.x2) - r.x), at.y + (static_cast<double>(ray.y2) - r.y)});
    }
  } else if constexpr (kIsArcRecord<R>) {
    ArcOutline(t, p, kind, r, ArcPlace{at, r.radius, r.start_angle, r.end_angle}, true);
  } else {
    const Pt p2{at.x + (static_cast<double>(r.x2) - r.x1), at.y + (static_cast<double>(r.y2) - r.y1)};
    if constexpr (kHasThirdPoint<R>) {
      const Pt p3{at.x + (static_cast<double>(r.x3) - r.x1), at.y + (static_cast<double>(r.y3) - r.y1)};
      Line(p, at, p2);
      Line(p, p2, p3);
      // The prism's third side closes it; an angle tool stays open, two arms meeting at point 2.
      if constexpr (std::is_same_v<R, PrismRecord>) Line(p, p3, at);
    } else if constexpr (std::is_same_v<R, LensRecord>) {
      LensOutline(p, at, p2, r.focal_length);
    } else {
      Line(p, at, p2);
    }
  }
}

template <class R>
void HandleOutline(const ObjectTables& t, LightPainter& p, int32_t kind, const R& r, int32_t handle, Pt h) {
  // The corner opposite the dragged one stays fixed, and the pointer supplies both coordinates of
  // the dragged one.
  if constexpr (std::is_same_v<R, GlassBlockRecord>) {
    switch (handle) {
      case 1:
        p.Rectangle(h.x, h.y, r.x2, r.y2);
        break;
      case 2:
        p.Rectangle(h.x, r.y1, r.x2, h.y);
        break;
      case 3:
        p.Rectangle(r.x1, h.y, h.x, r.y2);
        break;
      case 4:
        p.Rectangle(r.x1, r.y1, h.x, h.y);
        break;
      default:
        break;
    }
  } else if constexpr (kHasThirdPoint<R>) {
    const Pt p1{r.x1, r.y1}, p2{r.x2, r.y2}, p3{r.x3, r.y3};
    const bool prism = std::is_same_v<R, PrismRecord>;
    // Only the lines that touch the dragged point are drawn: two for a prism's corner or an angle
    // tool's vertex, one for the end of an arm.
    switch (handle) {
      case 1:
        Line(p, h, p2);
        if (prism) Line(p, h, p3);
        break;
      case 2:
        Line(p, h, p1);
        Line(p, h, p3);
        break;
      case 3:
        Line(p, h, p2);
        if (prism) Line(p, h, p1);
        break;
      default:
        break;
    }
  } else if constexpr (std::is_same_v<R, LuminousObjectRecord>) {
    // Dragging the point by its handle leaves the far ends of its rays where they are, unlike a
    // whole move, which takes them along.
    if (handle == 1) {
      for (int k = 0; k < r.ray_count && k < kLuminousRayCapacity; ++k) {
        const LightRayRecord& ray = r.rays[static_cast<size_t>(k)];
        Line(p, h, {ray.x2, ray.y2});
      }
    } else if (handle >= 2) {
      Line(p, {r.x, r.y}, h);
    }
  } else if constexpr (kIsArcRecord<R>) {
    if (handle != 1 && handle != 2) return;
    // Only the pointer's direction from the centre counts, not its distance. The arc turns with
    // its radius and span kept: with angles 0 and 1, dragging end 2 to 1.5 gives 0.5 and 1.5.
    const double theta = VectorAngle(r.cx, r.cy, static_cast<float>(h.x), static_cast<float>(h.y));
    const double span = static_cast<double>(r.end_angle) - r.start_angle;
    const ArcPlace a = handle == 1 ? ArcPlace{{r.cx, r.cy}, r.radius, theta, theta + span}
                                   : ArcPlace{{r.cx, r.cy}, r.radius, theta - span, theta};
    ArcOutline(t, p, kind, r, a, false);
  } else if constexpr (kHasEndHandles<R>) {
    if (handle != 1 && handle != 2) return;
    const Pt a = handle == 1 ? h : Pt{r.x1, r.y1};
    const Pt b = handle == 2 ? h : Pt{r.x2, r.y2};
    if constexpr (std::is_same_v<R, LensRecord>) {
      LensOutline(p, a, b, r.focal_length);
    } else {
      Line(p, a, b);
    }
  }
}

// ---- writes ----

// The two-point records whose ends may not be dropped onto each other.
template <class R>
constexpr bool kGuardsEnds = std::is_same_v<R, LightRayRecord> || std::is_same_v<R, LensRecord> ||
                             std::is_same_v<R, PlaneMirrorRecord> || std::is_same_v<R, LightSourceRecord>;

// Moves the record so that its reference point lands on (rx, ry), the counterpart of WholeOutline.
template <class R>
void WriteWhole(ObjectTables& t, R& r, float rx, float ry) {
  if constexpr (kIsBoxRecord<R>) {
    r.x1 = rx;
    r.y1 = ry;
    r.x2 = static_cast<float>(static_cast<double>(rx) + t.GrabWidth);
    r.y2 = static_cast<float>(static_cast<double>(ry) + t.GrabHeight);
  } else if constexpr (std::is_same_v<R, LuminousObjectRecord>) {
    MoveLuminousTo(r, rx, ry);
  } else if constexpr (kIsArcRecord<R>) {
    // Only the centre is moved directly. The ends are worked out again from the angles, and a
    // slab's corners after them.
    r.cx = rx;
    r.cy = ry;
    ArcEndsFromAngles(r);
    if constexpr (std::is_same_v<R, ArcSlabRecord>) UpdateSlabCorners(r, FrameOf(t));
  } else {
    // Taken from the old first point, so it must be worked out before x1 and y1 are overwritten
    // below.
    const double dx = static_cast<double>(rx) - r.x1, dy = static_cast<double>(ry) - r.y1;
    r.x2 = static_cast<float>(r.x2 + dx);
    r.y2 = static_cast<float>(r.y2 + dy);
    if constexpr (kHasThirdPoint<R>) {
      r.x3 = static_cast<float>(r.x3 + dx);
      r.y3 = static_cast<float>(r.y3 + dy);
    }
    if constexpr (std::is_same_v<R, ImageLinkRecord>) {
      // The luminous objects the link names go with it, each once.
      for (LuminousObjectRecord& o : t.LuminousObjectTable) {
        if (o.name == r.first_name || o.name == r.second_name) ShiftLuminous(o, dx, dy);
      }
    }
    r.x1 = rx;
    r.y1 = ry;
    // Comes last, when both ends of the source are in their new place.
    if constexpr (std::is_same_v<R, LightSourceRecord>) RebuildSourceRays(r);
  }
}

void WriteGlassCorner(GlassBlockRecord& r, int32_t handle, float x, float y, DragWrite how) {
  bool written = false;
  // A corner that shares x or y with the opposite one would leave the block without width or
  // height, so the whole write is refused, not just one axis. With x1 = 100, corner 4 dragged to
  // (100, 300) stays where it was.
  auto write = [&](bool allowed, float& cx, float& cy) {
    if (!allowed) return;
    cx = x;
    cy = y;
    written = true;
  };
  switch (handle) {
    case 1:
      write(x != r.x2 && y != r.y2, r.x1, r.y1);
      break;
    case 2:
      write(x != r.x2 && y != r.y1, r.x1, r.y2);
      break;
    case 3:
      write(x != r.x1 && y != r.y2, r.x2, r.y1);
      break;
    case 4:
      write(x != r.x1 && y != r.y1, r.x2, r.y2);
      break;
    default:
      break;
  }
  // A refused corner changes nothing and needs no ordering while the drag goes on; the drop orders
  // the block in any case.
  if (written || how == DragWrite::Drop) OrderGlassBlock(r);
}

// Puts the grabbed handle at (x, y), then renews what the record derives from its points. A handle
// number the record does not have leaves its points unchanged.
template <class R>
void WriteHandle(ObjectTables& t, R& r, int32_t handle, float x, float y, DragWrite how) {
  if constexpr (std::is_same_v<R, GlassBlockRecord>) {
    WriteGlassCorner(r, handle, x, y, how);
  } else if constexpr (kIsArcRecord<R>) {
    // The end is passed on as an angle, so the pointer's distance from the centre is dropped here
    // as it is in the outline.
    TurnArcEnd(r, handle, VectorAngle(r.cx, r.cy, x, y), FrameOf(t));
  } else if constexpr (std::is_same_v<R, LuminousObjectRecord>) {
    if (handle == 1) {
      r.x = x;
      r.y = y;
      // Every ray starts at the luminous point, so its first end has to follow; the far ends stay.
      for (int k = 0; k < r.ray_count && k < kLuminousRayCapacity; ++k) {
        r.rays[static_cast<size_t>(k)].x1 = x;
        r.rays[static_cast<size_t>(k)].y1 = y;
      }
    } else if (handle >= 2 && handle - 2 < r.ray_count && handle - 2 < kLuminousRayCapacity) {
      r.rays[static_cast<size_t>(handle - 2)].x2 = x;
      r.rays[static_cast<size_t>(handle - 2)].y2 = y;
    }
  } else if constexpr (kHasThirdPoint<R>) {
    float* const xs[3] = {&r.x1, &r.x2, &r.x3};
    float* const ys[3] = {&r.y1, &r.y2, &r.y3};
    if (handle < 1 || handle > 3) return;
    const int h = handle - 1;
    if constexpr (std::is_same_v<R, PrismRecord>) {
      // A vertex may not land on another one.
      for (int i = 0; i < 3; ++i) {
        // Two vertices on one spot would flatten the prism to a line. The move is then skipped and
        // the vertex keeps its last place.
        if (i != h && *xs[i] == x && *ys[i] == y) return;
      }
    }
    *xs[h] = x;
    *ys[h] = y;
    if constexpr (std::is_same_v<R, AngleToolRecord>) UpdateAngleTool(r);
  } else if constexpr (kHasEndHandles<R>) {
    // For the guarded types, an end dropped exactly on the other would leave a segment with no
    // direction, so that write is skipped. A line object is not guarded and may shrink to a point.
    if (handle == 1 && !(kGuardsEnds<R> && x == r.x2 && y == r.y2)) {
      r.x1 = x;
      r.y1 = y;
    } else if (handle == 2 && !(kGuardsEnds<R> && x == r.x1 && y == r.y1)) {
      r.x2 = x;
      r.y2 = y;
    }
    if constexpr (std::is_same_v<R, LineObjectRecord>) {
      // The stored length is measured only when the drag ends, and only for a line that shows it;
      // until then it keeps its old value.
      if (how == DragWrite::Drop && r.show_length == 1) r.length = PointDistance(r.x1, r.y1, r.x2, r.y2);
    }
    if constexpr (std::is_same_v<R, LightSourceRecord>) RebuildSourceRays(r);
  }
}

}  // namespace

// The direction comes from float arithmetic good to about seven digits: six
// are shown, so 270 reads "270", not "270.000000683245".
std::string DegreesText(double degrees) { return text::FormatGeneral(degrees, 6); }

double DirectionDegrees(float x1, float y1, float x2, float y2) {
  return static_cast<double>(VectorAngle(x1, y1, x2, y2)) * 180 * (1 / kPi);
}

// Returns Handle or Picked when a drag can follow, Button with the text object's index, or
// Nothing. An object is picked by one press and reshaped by a later press on one of its handles.
Press PressScene(ObjectTables& t, LightPainter& p, int x, int y, bool dynamic_run_down,
                 std::string& angle_readout) {
  gfx::Canvas& c = p.Canvas();
  // Handles come before the search for objects, so one lying over another object still belongs to
  // the picked one. GrabHandle is cleared first because the visit sets it only if it reaches a
  // record.
  if (HasHandles(t.PickedKind)) {
    t.GrabHandle = 0;
    float hx = 0, hy = 0;
    VisitRecord(t, t.PickedKind, CurrentIndex(t, t.PickedKind),
                [&](const auto& r) { t.GrabHandle = HandleAt(r, x, y, hx, hy); });
    if (t.GrabHandle != 0) {
      // The handle's own point is kept here, not the pointer, which may be up to 4 pixels away on
      // each axis.
      t.LastX = trunc32(hx);
      t.LastY = trunc32(hy);
      t.DragMode = 2;
      c.pen.mode = gfx::PenMode::Xor;
      p.SetPenColor(kPureRed);
      c.brush.style = gfx::BrushStyle::Clear;
      return {PressOutcome::Handle, -1};
    }
  }
  // The first hit ends the search: the kind's place in kPickOrder decides, then the lowest index
  // within its table.
  for (const int32_t kind : kPickOrder) {
    const int count = CountOf(t, kind);
    for (int i = 0; i < count; ++i) {
      bool hit = false;
      VisitRecord(t, kind, i, [&](const auto& r) { hit = Hits(t, kind, r, x, y); });
      if (!hit) continue;
      // During a dynamic run a text object acts as a button: its index goes back to the caller,
      // and it is neither picked nor marked.
      if (kind == kTextObject && dynamic_run_down) return {PressOutcome::Button, i};
      Pick(t, p, kind, i, x, y, angle_readout);
      return {PressOutcome::Picked, -1};
    }
  }
  // Cleared before the redraw, so the scene is painted with nothing picked. The pen and brush for
  // outlines are set after it, so they are not in force while it paints.
  t.PickedKind = 0;
  ReDraw(t, p);
  t.LastX = x;
  t.LastY = y;
  c.pen.mode = gfx::PenMode::Xor;
  p.SetPenColor(kPureRed);
  c.brush.style = gfx::BrushStyle::Clear;
  return {PressOutcome::Nothing, -1};
}

// Changes no record and sets no pen colour or mode: it relies on what PressScene left on the
// canvas. Calling it twice with the same position and an Xor pen takes the outline away again.
void DrawDragOutline(const ObjectTables& t, LightPainter& p, int x, int y) {
  const int32_t kind = t.PickedKind;
  if (t.DragMode == 1) {
    // Subtracted in 64 bits, so that extreme coordinates cannot overflow an int.
    const Pt at{static_cast<double>(int64_t{x} - t.GrabDX), static_cast<double>(int64_t{y} - t.GrabDY)};
    VisitRecord(t, kind, CurrentIndex(t, kind), [&](const auto& r) { WholeOutline(t, p, kind, r, at); });
  } else if (t.DragMode == 2) {
    const Pt h{static_cast<double>(x), static_cast<double>(y)};
    VisitRecord(t, kind, CurrentIndex(t, kind),
                [&](const auto& r) { HandleOutline(t, p, kind, r, t.GrabHandle, h); });
  }
}

// Gives the angle the record would have with the pointer in place of the grabbed point, without
// writing it. Returns false and leaves degrees alone for a whole move and for records that have no
// angle to show.
bool DragAngle(const ObjectTables& t, int x, int y, double& degrees) {
  if (t.DragMode != 2) return false;
  const float px = static_cast<float>(x), py = static_cast<float>(y);
  bool shown = false;
  VisitRecord(t, t.PickedKind, CurrentIndex(t, t.PickedKind), [&](const auto& r) {
    using R = RecordOf<decltype(r)>;
    if constexpr (std::is_same_v<R, AngleToolRecord>) {
      float alpha = 0, beta = 0;
      // Point 2 is the vertex: dragging it changes both arms' directions, dragging point 1 or 3
      // only one.
      switch (t.GrabHandle) {
        case 1:
          alpha = VectorAngle(r.x2, r.y2, px, py);
          beta = VectorAngle(r.x2, r.y2, r.x3, r.y3);
          break;
        case 2:
          alpha = VectorAngle(px, py, r.x1, r.y1);
          beta = VectorAngle(px, py, r.x3, r.y3);
          break;
        case 3:
          alpha = VectorAngle(r.x2, r.y2, r.x1, r.y1);
          beta = VectorAngle(r.x2, r.y2, px, py);
          break;
        default:
          return;
      }
      degrees = ArmsAngleDegrees(alpha, beta);
      shown = true;
    } else if constexpr (kHasEndHandles<R>) {
      if (t.GrabHandle == 1) {
        degrees = DirectionDegrees(px, py, r.x2, r.y2);
        shown = true;
      } else if (t.GrabHandle == 2) {
        degrees = DirectionDegrees(r.x1, r.y1, px, py);
        shown = true;
      }
    }
  });
  return shown;
}

// Writes the drag's current position into the picked record. `how` matters only for handles, where
// a drop also orders a glass block and measures a line's length.
void WriteDrag(ObjectTables& t, int x, int y, DragWrite how) {
  const int32_t kind = t.PickedKind;
  const int index = CurrentIndex(t, kind);
  // A luminous point moved by hand takes its animation track along.
  auto point = [&]() -> std::optional<Pt> {
    // Empty for every other kind and for an index outside the table, so the comparison at the end
    // is skipped for them.
    if (kind != kLuminousObject || index < 0 || index >= CountOf(t, kind)) return std::nullopt;
    const LuminousObjectRecord& r = t.LuminousObjectTable.records[static_cast<size_t>(index)];
    return Pt{r.x, r.y};
  };
  const std::optional<Pt> before = point();
  if (t.DragMode == 1) {
    const float rx = static_cast<float>(int64_t{x} - t.GrabDX),
                ry = static_cast<float>(int64_t{y} - t.GrabDY);
    VisitRecord(t, kind, index, [&](auto& r) { WriteWhole(t, r, rx, ry); });
  } else if (t.DragMode == 2) {
    const float hx = static_cast<float>(x), hy = static_cast<float>(y);
    VisitRecord(t, kind, index, [&](auto& r) { WriteHandle(t, r, t.GrabHandle, hx, hy, how); });
  }
  // The shift is measured from the record, so a dragged ray end, which leaves the point in place,
  // moves no track. A point at (720, 400) pressed at (721, 401) and written at (601, 361) lands on
  // (600, 360); the shift of (-120, -40) takes a track from (720, 240)-(720, 640) to (600,
  // 200)-(600, 600).
  if (const std::optional<Pt> after = point(); before && after && (after->x != before->x || after->y != before->y))
    CarryMovePaths(t, index, after->x - before->x, after->y - before->y);
}

}  // namespace light
