/*
 * Draws, edits, hit-tests and stores an arc mirror, and gives it to the tracer as one reflecting
 * surface. The arc is held both as centre, radius and angles and as two end points, so a change to
 * one form must be carried to the other. Dragging an end keeps Centre and Sweep and works out the
 * opposite end from them. Angles are in degrees, and an arc that passes through 360 has a start
 * larger than its end.
 */
#include "optics/scene/curved_mirror.h"

#include <cmath>
#include <cstring>

#include "optics/scene/object_pen.h"
#include "platform/io/stream.h"

namespace optics {

namespace {
BaseDataStruct At(int x, int y) { return {static_cast<float>(x), static_cast<float>(y)}; }
}  // namespace

// Both ends count as on the arc. From 300 to 60 the arc runs through 0, so 330 and 30 pass and 180
// fails.
bool AngleOnArc(float a, float start, float end) {
  if (start <= end) return start <= a && a <= end;
  return a >= start || a <= end;
}

CurvedMirror::CurvedMirror(gfx::Canvas* canvas, const char* class_name, int32_t orientation)
    : DrawObjectUnit(canvas, class_name), orientation_(orientation) {
  PointCount = 2;
  Color = 0x0080FFFF;
}

void CurvedMirror::UpdateEnds() {
  End1 = PointAtAngle(Centre, StartAngle, Radius);
  End2 = PointAtAngle(Centre, EndAngle, Radius);
}

BaseDataStruct CurvedMirror::AxisEnd() const {
  // For an arc that wraps, the plain mean points away from it: 300 and 60 give 180. The negative
  // distance below turns the line round to angle 0, the true middle.
  const float m = (StartAngle + EndAngle) * 0.5f;
  return StartAngle - EndAngle > 0 ? PointAtAngle(Centre, m, -(Radius + 40)) : PointAtAngle(Centre, m, Radius + 40);
}

void CurvedMirror::Draw(int mode) {
  if (!StartDraw(mode, SkipNextDraw)) return;
  // The angle the arc covers: 300 to 60 gives 360 - 240 = 120, so the eleven hatch strokes stand
  // 12 degrees apart.
  const float w = StartAngle - EndAngle > 0 ? 360 - (StartAngle - EndAngle) : EndAngle - StartAngle;
  const float hatch = orientation_ == 2 ? Radius - 15 : Radius + 15;
  {
    ObjectPen pen(*Canvas, mode, LineWidth, Color);
    pen.Line(Centre, AxisEnd());
    for (int k = 0; k <= 10; ++k) {
      const float a = StartAngle + k * (w * 0.1f);
      pen.Line(PointAtAngle(Centre, a, Radius), PointAtAngle(Centre, a, hatch));
    }
    if (pen.Smooth()) pen.Arc(Centre, Radius, EndAngle, Sweep);
  }
  DrawDot(Centre, 2);
  if (!(HighQualitySwitch && mode == 2)) {
    DrawArcByAngles(*Canvas, Centre.x - Radius, Centre.y - Radius, Centre.x + Radius, Centre.y + Radius, StartAngle,
                    EndAngle);
  }
}

void CurvedMirror::DrawHandles() {
  DrawHandleSquare({static_cast<float>(Trunc(End1.x)), static_cast<float>(Trunc(End1.y))});
  DrawHandleSquare({static_cast<float>(Trunc(End2.x)), static_cast<float>(Trunc(End2.y))});
}

int CurvedMirror::HitTest(int x, int y) {
  GrabbedHandle = -1;
  const BaseDataStruct m = At(x, y);
  int result = kHitNone;
  const float d = PointDistance(Centre, m);
  if (std::fabs(d - Radius) <= 4 && AngleOnArc(LineAngle(Centre, m), StartAngle, EndAngle)) result = kHitBody;
  if (IsOnSegment(m, Centre, AxisEnd(), 0.5f)) result = kHitBody;
  const int h = HandleSize / 2;
  // Handles return at once and so win over a body hit already found at an arc end. With HandleSize
  // 10 the click must be less than 5 px from the end.
  if (PointDistance(End1, m) < h) {
    GrabbedHandle = 0;
    return kHitHandle;
  }
  if (PointDistance(End2, m) < h) {
    GrabbedHandle = 1;
    return kHitHandle;
  }
  return result;
}

DrawObjectLineDataStruct CurvedMirror::ArcRecord() const {
  DrawObjectLineDataStruct s;
  s.start = End1;
  s.end = End2;
  s.k = StartAngle;
  s.b = EndAngle;
  s.point1 = Centre;
  s.radius = Radius;
  s.GeometryKind = kArc;
  return s;
}

bool CurvedMirror::IntersectsRect(float x1, float y1, float x2, float y2) {
  return IsInBox(End1, x1, y1, x2, y2) || IsInBox(End2, x1, y1, x2, y2) ||
         SegmentCrossesRect(ArcRecord(), x1, y1, x2, y2);
}

void CurvedMirror::CreateBegin(int x, int y) { Centre = At(x, y); }

void CurvedMirror::CreateDrag(int x, int y) {
  // XOR drawing of the same figure twice restores the picture, so the old arc must be erased
  // before its fields change. On a new object SkipNextDraw swallows this first call, as there is
  // nothing to erase yet.
  Draw(1);
  Radius = PointDistance(Centre, At(x, y));
  StartAngle = LineAngle(Centre, At(x, y));
  EndAngle = StartAngle + Sweep;
  if (EndAngle > 360) EndAngle -= 360;
  UpdateEnds();
  Draw(1);
}

void CurvedMirror::CreateEnd(int x, int y) {
  Radius = PointDistance(Centre, At(x, y));
  DrawHandles();
}

void CurvedMirror::GetSurfaces(std::vector<DrawObjectLineDataStruct>& out) {
  DrawObjectLineDataStruct s = ArcRecord();
  s.serial = TakeSurfaceSerial();
  s.SurfaceType = kReflecting;
  s.orientation = orientation_;
  std::memcpy(&s.index, &SpareIndex, sizeof s.index);
  out.push_back(s);
}

ObjectPtr CurvedMirror::CloneOffset(int dx, int dy) { return CloneDisplaced(*this, dx, dy); }

void CurvedMirror::MoveBy(int mode, int x, int y) {
  if (mode == 1) {
    const BaseDataStruct p = At(x, y);
    if (GrabbedHandle == 0 && p != End1) {
      StartAngle = LineAngle(Centre, p);
      Radius = PointDistance(Centre, p);
      End1 = p;
      EndAngle = StartAngle + Sweep;
      if (EndAngle > 360) EndAngle -= 360;
      End2 = PointAtAngle(Centre, EndAngle, Radius);
    } else if (GrabbedHandle == 1 && p != End2) {
      EndAngle = LineAngle(Centre, p);
      Radius = PointDistance(Centre, p);
      End2 = p;
      StartAngle = EndAngle - Sweep;
      // Dragging End2 to angle 30 with a Sweep of 120 gives -90, kept as 270.
      if (StartAngle < 0) StartAngle += 360;
      End1 = PointAtAngle(Centre, StartAngle, Radius);
    }
    return;
  }
  // The centre moves with both ends, so Radius and the angles stay valid unchanged.
  BaseDataStruct points[3] = {End1, End2, Centre};
  if (mode == 2) DragPoints(points, x, y);
  if (mode == 3) OffsetPoints(points, x, y);
  End1 = points[0];
  End2 = points[1];
  Centre = points[2];
}

// orientation_ is not written: the class name at the head of the record selects the class, whose
// constructor sets it. Load must read the other fields in this same order.
bool CurvedMirror::Save(io::Writer& w) const {
  DrawObjectUnit::Save(w);
  for (const BaseDataStruct& p : {End1, End2, Centre}) WritePoints(w, std::span(&p, 1));
  w.WriteFloat32(Radius);
  w.WriteFloat32(StartAngle);
  w.WriteFloat32(EndAngle);
  w.WriteFloat32(Sweep);
  w.WriteUInt32(SpareIndex);
  w.WriteByte(SkipNextDraw);
  WriteReserved(w);
  return true;
}

bool CurvedMirror::Load(io::Reader& r) {
  LoadBase(r);
  for (BaseDataStruct* p : {&End1, &End2, &Centre}) ReadPoints(r, std::span(p, 1));
  Radius = ReadFiniteFloat(r);
  StartAngle = ReadFiniteFloat(r);
  EndAngle = ReadFiniteFloat(r);
  Sweep = ReadFiniteFloat(r);
  SpareIndex = r.ReadUInt32();
  SkipNextDraw = r.ReadByte();
  ReadReserved(r);
  return true;
}

}  // namespace optics
