/*
 * Draws, hit-tests, edits and stores lenses whose outline is one circular arc closed by straight
 * edges. Centre, Radius and the angles define the shape; dragging changes those first and then
 * calls UpdateShape to derive the control points. The base class works through virtual Controls,
 * Edges and FillStep, so a two-point and a four-point lens share its code. Ring turns the arc into
 * a polygon that serves both the fill and the body hit test, while GetSurfaces lists the
 * refracting arc and edges. HitTest sets the GrabbedHandle that a handle drag in MoveBy relies on.
 */
#include "optics/scene/thick_lens.h"

#include <algorithm>
#include <cmath>

#include "optics/scene/curved_mirror.h"
#include "optics/scene/object_pen.h"
#include "platform/io/stream.h"

namespace optics {

namespace {
BaseDataStruct At(int x, int y) { return {static_cast<float>(x), static_cast<float>(y)}; }
// A sweep from a document is held to one turn when the outline is sampled.
constexpr float kMaxSweep = 360;
}  // namespace

ThickLens::ThickLens(gfx::Canvas* canvas, const char* class_name) : DrawObjectUnit(canvas, class_name) {
  Color = 0x00FFFF80;
  FillColor = 0x00FFDAC4;
}

void ThickLens::UpdateShape() {
  ArcStart() = PointAtAngle(Centre, StartAngle, Radius);
  ArcEnd() = PointAtAngle(Centre, EndAngle, Radius);
}

std::vector<BaseDataStruct> ThickLens::Ring() {
  std::vector<BaseDataStruct> ring;
  const float step = FillStep();
  // A sweep that is negative or not finite counts as 0, which leaves no arc samples, only the
  // closing points. A sweep of 120 gives 60 samples at a step of 2 and 240 at a step of 0.5.
  const float sweep = std::isfinite(Sweep) ? std::clamp(Sweep, 0.0f, kMaxSweep) : 0.0f;
  const int n = Trunc(sweep / step);
  ring.reserve(static_cast<size_t>(n) + 4);
  for (int k = 0; k < n; ++k) {
    float a = StartAngle + k * step;
    if (a > 360) a -= 360;
    ring.push_back(PointAtAngle(Centre, a, Radius));
  }
  const std::vector<BaseDataStruct> edges = Edges();
  // The arc samples begin at edges[0], so that point is not added again. Four edge points are
  // walked backwards from the arc's end, so the outline does not cross itself.
  if (edges.size() == 2) {
    ring.push_back(PointAtAngle(Centre, EndAngle, Radius));
  } else {
    ring.push_back(edges[3]);
    ring.push_back(edges[2]);
    ring.push_back(edges[1]);
  }
  return ring;
}

void ThickLens::Draw(int mode) {
  if (!StartDraw(mode, SkipNextDraw)) return;
  // For an arc across zero, such as 300 to 60, this mean is 180 instead of 0. The axis is still
  // right, because it runs equally far both ways through Centre.
  const float m = (StartAngle + EndAngle) * 0.5f;
  Canvas->pen.width = 1;
  Canvas->pen.style = gfx::PenStyle::DashDot;
  Canvas->brush.style = gfx::BrushStyle::Clear;
  PlainLine(*Canvas, PointAtAngle(Centre, m, -(Radius + 400)), PointAtAngle(Centre, m, Radius + 400));
  Canvas->pen.width = LineWidth;
  Canvas->pen.style = gfx::PenStyle::Solid;
  const std::vector<BaseDataStruct> edges = Edges();
  {
    ObjectPen pen(*Canvas, mode, LineWidth, Color);
    for (size_t i = 1; i < edges.size(); ++i) pen.Line(edges[i - 1], edges[i]);
    if (pen.Smooth()) pen.Arc(Centre, Radius, EndAngle, Sweep);
  }
  DrawDot(Centre, 2);
  if (!(HighQualitySwitch && mode == 2)) {
    DrawArcByAngles(*Canvas, Centre.x - Radius, Centre.y - Radius, Centre.x + Radius, Centre.y + Radius, StartAngle,
                    EndAngle);
  }
  // Mode 1, the outline drawn while the lens is being dragged out, is never filled.
  if (Filled && mode != 1) {
    const std::vector<IntPoint> ring = ToIntPoints(Ring(), true);
    std::vector<gfx::Point> pts;
    pts.reserve(ring.size());
    for (const IntPoint& p : ring) pts.push_back({p.x, p.y});
    // The fill needs its own pen mode and an invisible border, so the pen is kept here and put
    // back afterwards.
    const gfx::Pen pen = Canvas->pen;
    Canvas->pen.mode = gfx::PenMode::Merge;
    Canvas->pen.style = gfx::PenStyle::Clear;
    Canvas->brush.style = gfx::BrushStyle::Solid;
    Canvas->brush.color = FillColor;
    Canvas->Polygon(std::span<const gfx::Point>(pts));
    Canvas->pen = pen;
  }
}

int ThickLens::HitTest(int x, int y) {
  GrabbedHandle = -1;
  int result = PointInPolygon(x, y, Ring()) ? kHitBody : kHitNone;
  const std::span<BaseDataStruct> c = Controls();
  const BaseDataStruct m = At(x, y);
  // A handle takes precedence over the body. The distance must be strictly below half the handle
  // size, and where both handles of the four-point lens are in reach, index 3 wins over 0.
  for (int i : HandleIndexes()) {
    if (PointDistance(m, c[static_cast<size_t>(i)]) < HandleSize / 2) {
      GrabbedHandle = i;
      result = kHitHandle;
      if (c.size() == 2) break;  // the convex lens stops at its first handle
    }
  }
  return result;
}

// Tests the control points, then the arc, then the straight edges. Only the outline counts: a
// rectangle lying wholly within the glass touches none of these and returns false.
bool ThickLens::IntersectsRect(float x1, float y1, float x2, float y2) {
  for (const BaseDataStruct& p : Controls()) {
    if (IsInBox(p, x1, y1, x2, y2)) return true;
  }
  DrawObjectLineDataStruct arc;
  arc.GeometryKind = kArc;
  arc.point1 = Centre;
  arc.radius = Radius;
  // For an arc, k and b carry the start and end angles, as in ArcSurface.
  arc.k = StartAngle;
  arc.b = EndAngle;
  if (SegmentCrossesRect(arc, x1, y1, x2, y2)) return true;
  const std::vector<BaseDataStruct> edges = Edges();
  for (size_t i = 1; i < edges.size(); ++i) {
    if (SegmentPointsCrossRect(edges[i - 1], edges[i], x1, y1, x2, y2)) return true;
  }
  return false;
}

void ThickLens::CreateBegin(int x, int y) { Centre = At(x, y); }

void ThickLens::CreateDrag(int x, int y) {
  // This first call must see the old geometry, the second the new, so no field may change before
  // it.
  Draw(1);
  Radius = PointDistance(Centre, At(x, y));
  StartAngle = LineAngle(Centre, At(x, y));
  // The pointer sets the arc's start and Sweep stays fixed: a start of 300 with a sweep of 120
  // gives 420, wrapped to 60.
  EndAngle = StartAngle + Sweep;
  if (EndAngle > 360) EndAngle -= 360;
  UpdateShape();
  Draw(1);
}

void ThickLens::CreateEnd(int x, int y) {
  Radius = PointDistance(Centre, At(x, y));
  DrawHandles();
}

ObjectPtr ThickLens::CloneOffset(int dx, int dy) { return CloneDisplaced(*this, dx, dy); }

// In mode 1, x and y are the grabbed handle's new position; in modes 2 and 3 they are passed on as
// a displacement of the whole lens.
void ThickLens::MoveBy(int mode, int x, int y) {
  if (mode == 1) {
    const BaseDataStruct p = At(x, y);
    const std::span<BaseDataStruct> c = Controls();
    if (GrabbedHandle < 0 || static_cast<size_t>(GrabbedHandle) >= c.size()) return;
    if (c[static_cast<size_t>(GrabbedHandle)] == p) return;
    const float a = LineAngle(Centre, p);
    Radius = PointDistance(Centre, p);
    // Comparing addresses tells which arc end is held, whatever its index in Controls. The other
    // end follows at the same Sweep: an end dragged to 30 with a sweep of 120 puts the start at
    // -90, wrapped to 270.
    if (&c[static_cast<size_t>(GrabbedHandle)] == &ArcStart()) {
      StartAngle = a;
      EndAngle = a + Sweep;
      if (EndAngle > 360) EndAngle -= 360;
    } else if (&c[static_cast<size_t>(GrabbedHandle)] == &ArcEnd()) {
      EndAngle = a;
      StartAngle = a - Sweep;
      if (StartAngle < 0) StartAngle += 360;
    } else {
      return;
    }
    UpdateShape();
    // UpdateShape may round the handle slightly off the pointer. Storing p itself lets the
    // equality test above recognise a pointer that has not moved.
    c[static_cast<size_t>(GrabbedHandle)] = p;
    return;
  }
  // Centre joins the control points as the last element so that all shift together; Radius and the
  // angles stay valid.
  std::vector<BaseDataStruct> all(Controls().begin(), Controls().end());
  all.push_back(Centre);
  if (mode == 2) DragPoints(all, x, y);
  if (mode == 3) OffsetPoints(all, x, y);
  std::copy(all.begin(), all.end() - 1, Controls().begin());
  Centre = all.back();
}

DrawObjectLineDataStruct ThickLens::ArcSurface(int32_t orientation, const BaseDataStruct& end) const {
  DrawObjectLineDataStruct s;
  s.serial = TakeSurfaceSerial();
  s.start = PointAtAngle(Centre, StartAngle, Radius);
  s.end = end;
  s.SurfaceType = kRefracting;
  s.GeometryKind = kArc;
  s.orientation = orientation;
  s.k = StartAngle;
  s.b = EndAngle;
  s.point1 = Centre;
  s.radius = Radius;
  s.index = Index;
  return s;
}

DrawObjectLineDataStruct ThickLens::Edge(const BaseDataStruct& a, const BaseDataStruct& b) const {
  DrawObjectLineDataStruct s = MakeLine(a, b);
  s.serial = TakeSurfaceSerial();
  s.SurfaceType = kRefracting;
  s.index = Index;
  return s;
}

namespace {
void WritePoint(io::Writer& w, const BaseDataStruct& p) { WritePoints(w, std::span(&p, 1)); }
void ReadPoint(io::Reader& r, BaseDataStruct& p) { ReadPoints(r, std::span(&p, 1)); }
}  // namespace

// --- Magnifier ---------------------------------------------------------------------

Magnifier::Magnifier(gfx::Canvas* canvas) : ThickLens(canvas, "Magnifier") { PointCount = 2; }

void Magnifier::DrawHandles() {
  for (const BaseDataStruct& e : End) DrawHandleSquare({static_cast<float>(Trunc(e.x)), static_cast<float>(Trunc(e.y))});
}

void Magnifier::GetSurfaces(std::vector<DrawObjectLineDataStruct>& out) {
  out.push_back(ArcSurface(2, End[1]));
  // The chord runs from the arc's end back to its start, closing the outline.
  out.push_back(Edge(End[1], End[0]));
}

bool Magnifier::Save(io::Writer& w) const {
  DrawObjectUnit::Save(w);
  for (const BaseDataStruct& p : {End[0], End[1], Centre}) WritePoint(w, p);
  for (float v : {Radius, StartAngle, EndAngle, Sweep, Index}) w.WriteFloat32(v);
  w.WriteByte(SkipNextDraw);
  WriteReserved(w);
  return true;
}

// Reads the fields in exactly the order Save writes them. Sweep has its own slot here, so it is
// not derived from the angles.
bool Magnifier::Load(io::Reader& r) {
  LoadBase(r);
  for (BaseDataStruct* p : {&End[0], &End[1], &Centre}) ReadPoint(r, *p);
  for (float* v : {&Radius, &StartAngle, &EndAngle, &Sweep}) *v = ReadFiniteFloat(r);
  Index = r.ReadFloat32();
  SkipNextDraw = r.ReadByte();
  ReadReserved(r);
  return true;
}

// --- Concave -------------------------------------------------------------------------

Concave::Concave(gfx::Canvas* canvas) : ThickLens(canvas, "Concave") { PointCount = 4; }

// The base call must come first, since P[0] and P[3] are used here. The back lies Radius +
// Thickness from Centre, parallel to the chord: with Radius 100, a sweep of 120 and Thickness 10,
// the chord is 50 away, so length is 60 and the back is at 110.
void Concave::UpdateShape() {
  ThickLens::UpdateShape();
  const BaseDataStruct m = Midpoint(P[0], P[3]);
  const float b = LineAngle(Centre, m);
  const float length = Radius + Thickness - PointDistance(Centre, m);
  P[1] = PointAtAngle(P[0], b, length);
  P[2] = PointAtAngle(P[3], b, length);
}

// Only the arc ends get handles, matching HandleIndexes; the back corners follow from UpdateShape.
void Concave::DrawHandles() {
  DrawHandleSquare({static_cast<float>(Trunc(P[0].x)), static_cast<float>(Trunc(P[0].y))});
  DrawHandleSquare({static_cast<float>(Trunc(P[3].x)), static_cast<float>(Trunc(P[3].y))});
}

void Concave::GetSurfaces(std::vector<DrawObjectLineDataStruct>& out) {
  out.push_back(ArcSurface(1, P[1]));
  out.push_back(Edge(P[0], P[1]));
  out.push_back(Edge(P[1], P[2]));
  out.push_back(Edge(P[2], P[3]));
}

bool Concave::Save(io::Writer& w) const {
  DrawObjectUnit::Save(w);
  for (const BaseDataStruct& p : P) WritePoint(w, p);
  WritePoint(w, Centre);
  // EndAngle fills two slots, and Load reads both into the same field. Dropping one would shift
  // every value after it.
  for (float v : {Radius, StartAngle, EndAngle, EndAngle, Thickness, Index}) w.WriteFloat32(v);
  w.WriteByte(SkipNextDraw);
  WriteReserved(w);
  return true;
}

bool Concave::Load(io::Reader& r) {
  LoadBase(r);
  for (BaseDataStruct& p : P) ReadPoint(r, p);
  ReadPoint(r, Centre);
  for (float* v : {&Radius, &StartAngle, &EndAngle, &EndAngle, &Thickness}) *v = ReadFiniteFloat(r);
  Index = r.ReadFloat32();
  SkipNextDraw = r.ReadByte();
  ReadReserved(r);
  // The record holds no sweep, so it is rebuilt from the angles: 300 to 60 gives -240, which
  // becomes 120.
  Sweep = EndAngle - StartAngle;
  if (Sweep < 0) Sweep += 360;
  return true;
}

}  // namespace optics
