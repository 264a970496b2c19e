/*
 * Models a thin lens as the segment P0-P1 with a focal point on either side of its middle.
 * UpdateFocalPoints derives F1 and F2 from the ends and the focal length, and has to follow any
 * change to these. Drawing refreshes the focal points itself, but GetSurfaces uses the stored
 * ones. The converging_ flag turns the arrow heads and sets the orientation handed to the tracer;
 * the rest is shared by both kinds of lens.
 */
#include "optics/scene/ideal_lens.h"

#include "optics/scene/flat_mirror.h"
#include "optics/scene/object_pen.h"
#include "platform/io/stream.h"

namespace optics {

namespace {
BaseDataStruct At(int x, int y) { return {static_cast<float>(x), static_cast<float>(y)}; }
}  // namespace

IdealLens::IdealLens(gfx::Canvas* canvas, const char* class_name, bool converging)
    : DrawObjectUnit(canvas, class_name), converging_(converging) {
  PointCount = 4;
  Color = 0xFFFFFF;
}

// Steps along the normal through the middle, by -FocalLength to F1 and +FocalLength to F2. A focal
// length of 100 puts them 200 px apart with the lens halfway between.
void IdealLens::UpdateFocalPoints() {
  const BaseDataStruct m = Midpoint(P0, P1);
  const float a = LineAngle(P0, P1);
  F1 = PointAtAngle(m, a + 90, -FocalLength);
  F2 = PointAtAngle(m, a + 90, FocalLength);
}

void IdealLens::Draw(int mode) {
  if (!StartDraw(mode, SkipNextDraw)) return;
  UpdateFocalPoints();
  const float b = LineAngle(F1, F2);
  // The axis reaches 200 px beyond each focal point, so a focal length of 100 gives a line of 600
  // px.
  const BaseDataStruct e1 = PointAtAngle(F1, b, -200), e2 = PointAtAngle(F2, b, 200);
  const float a = LineAngle(P0, P1);
  {
    ObjectPen pen(*Canvas, mode, LineWidth, Color);
    pen.Line(P0, P1);
    // Strokes at a ± 30 from P0 lean towards P1, so the tip points outwards; at a ± 150 they lean
    // away from the lens and the tip points inwards. At P1 the angles are swapped, since inwards
    // is the opposite direction there.
    const float at0[2] = {converging_ ? a + 30 : a + 150, converging_ ? a - 30 : a - 150};
    const float at1[2] = {converging_ ? a - 150 : a - 30, converging_ ? a + 150 : a + 30};
    for (float s : at0) pen.Line(P0, PointAtAngle(P0, s, 10));
    for (float s : at1) pen.Line(P1, PointAtAngle(P1, s, 10));
  }
  Canvas->pen.width = 1;
  Canvas->pen.style = gfx::PenStyle::DashDot;
  Canvas->brush.style = gfx::BrushStyle::Clear;
  for (const BaseDataStruct& f : {F1, F2}) {
    Canvas->Ellipse(Trunc(f.x - 2), Trunc(f.y - 2), Trunc(f.x + 2), Trunc(f.y + 2));
  }
  PlainLine(*Canvas, e1, e2);
  Canvas->pen.style = gfx::PenStyle::Solid;
}

void IdealLens::DrawHandles() {
  DrawHandleSquare(P0);
  DrawHandleSquare(P1);
}

int IdealLens::HitTest(int x, int y) {
  GrabbedHandle = -1;
  const BaseDataStruct m = At(x, y);
  const float d0 = PointDistance(m, P0), d1 = PointDistance(m, P1);
  // The body is a thin ellipse around the segment, not a band of even width. On a lens 100 px long
  // a point beside the middle hits up to about 5 px away, as both distances may reach 50.25, while
  // beyond an end only 0.25 px is allowed.
  int result = PointDistance(P0, P1) + 0.5f > d0 + d1 ? kHitBody : kHitNone;
  const int h = HandleSize / 2;
  if (d0 < h) {
    GrabbedHandle = 0;
    result = kHitHandle;
  } else if (d1 < h) {
    GrabbedHandle = 1;
    result = kHitHandle;
  }
  return result;
}

bool IdealLens::IntersectsRect(float x1, float y1, float x2, float y2) {
  return SegmentIntersectsRect(P0, P1, x1, y1, x2, y2);
}

void IdealLens::CreateBegin(int x, int y) { P0 = At(x, y); }

void IdealLens::CreateDrag(int x, int y) {
  Draw(1);
  P1 = At(x, y);
  Draw(1);
}

void IdealLens::CreateEnd(int x, int y) {
  P1 = At(x, y);
  UpdateFocalPoints();
  DrawHandles();
}

void IdealLens::GetSurfaces(std::vector<DrawObjectLineDataStruct>& out) {
  // The midpoint of P0 and F1 lies on F1's side of the lens. Testing it and swapping the ends when
  // needed gives the surface the same direction relative to F1, however the user drew the lens.
  const bool swap = SideOfSegment(MakeLine(P0, P1), Midpoint(P0, F1)) == 1;
  DrawObjectLineDataStruct s = swap ? MakeLine(P1, P0) : MakeLine(P0, P1);
  s.serial = TakeSurfaceSerial();
  s.SurfaceType = kIdealLens;
  s.GeometryKind = kSegment;
  s.orientation = converging_ ? 1 : 2;
  s.radius = FocalLength;
  s.point1 = F1;
  s.point2 = F2;
  out.push_back(s);
}

ObjectPtr IdealLens::CloneOffset(int dx, int dy) { return CloneDisplaced(*this, dx, dy); }

void IdealLens::MoveBy(int mode, int x, int y) {
  // The four points are separate members, but the drag helpers take one run of points. Modes 2 and
  // 3 therefore work on a copy that is written back, while mode 1 changes an end in place and
  // recomputes the focal points.
  BaseDataStruct* points[4] = {&P0, &P1, &F1, &F2};
  if (mode == 1) {
    if (GrabbedHandle != 0 && GrabbedHandle != 1) return;
    BaseDataStruct& end = *points[GrabbedHandle];
    if (end == At(x, y)) return;
    end = At(x, y);
    UpdateFocalPoints();
    return;
  }
  BaseDataStruct all[4] = {P0, P1, F1, F2};
  if (mode == 2) DragPoints(all, x, y);
  if (mode == 3) OffsetPoints(all, x, y);
  for (int i = 0; i < 4; ++i) *points[i] = all[i];
}

bool IdealLens::Save(io::Writer& w) const {
  DrawObjectUnit::Save(w);
  for (const BaseDataStruct& p : {P0, P1, F1, F2}) {
    w.WriteFloat32(p.x);
    w.WriteFloat32(p.y);
  }
  w.WriteFloat32(FocalLength);
  w.WriteByte(SkipNextDraw);
  WriteReserved(w);
  return true;
}

bool IdealLens::Load(io::Reader& r) {
  LoadBase(r);
  for (BaseDataStruct* p : {&P0, &P1, &F1, &F2}) ReadPoints(r, std::span(p, 1));
  FocalLength = ReadFiniteFloat(r);
  SkipNextDraw = r.ReadByte();
  ReadReserved(r);
  return true;
}

}  // namespace optics
