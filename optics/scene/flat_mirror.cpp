/*
 * Implements a straight mirror between two end points, from mouse creation and editing to storage
 * and the reflecting segment given to the tracer. Points is the whole geometry: angle, length and
 * hatching are worked out from it at each use. The two-point hit and rectangle tests are free
 * functions that take the end points, so they do not depend on this class.
 */
#include "optics/scene/flat_mirror.h"

#include "optics/scene/object_pen.h"
#include "platform/io/stream.h"

namespace optics {

FlatMirror::FlatMirror(gfx::Canvas* canvas) : DrawObjectUnit(canvas, "FlatMirror") {
  PointCount = 2;
  Color = 0x80FFFF;
}

void FlatMirror::Draw(int mode) {
  if (!StartDraw(mode, SkipNextDraw)) return;
  ObjectPen pen(*Canvas, mode, LineWidth, Color);
  pen.Line(Points[0], Points[1]);
  const float a = LineAngle(Points[0], Points[1]);
  const float step = PointDistance(Points[0], Points[1]) * 0.1f;
  for (int i = 0; i <= 10; ++i) {
    // Eleven strokes of 12 px, both ends included; a 200 px mirror has one every 20 px. They lean
    // 140 degrees from the direction of the line, so swapping the end points moves the hatching to
    // the other side.
    const BaseDataStruct q = PointAtAngle(Points[0], a, i * step);
    pen.Line(q, PointAtAngle(q, a + 140, 12));
  }
}

void FlatMirror::DrawHandles() {
  for (const BaseDataStruct& p : Points) DrawHandleSquare(p);
}

int HitTestTwoPoints(DrawObjectUnit& o, const BaseDataStruct& p1, const BaseDataStruct& p2, int x, int y) {
  const BaseDataStruct m{static_cast<float>(x), static_cast<float>(y)};
  const float d1 = PointDistance(m, p1), d2 = PointDistance(m, p2), length = PointDistance(p1, p2);
  const int h = o.HandleSize / 2;
  if (h > d1) {
    o.GrabbedHandle = 0;
    return kHitHandle;
  }
  if (h > d2) {
    o.GrabbedHandle = 1;
    return kHitHandle;
  }
  // The two distances add up to the length only on the segment itself, so the 0.5 gives a thin
  // ellipse round it. For a 100 px line, a click 5 px off the middle sums to about 100.499 and
  // hits, while 6 px off gives about 100.72 and misses.
  if (length + 0.5f > d1 + d2) return kHitBody;
  o.GrabbedHandle = -1;
  return kHitNone;
}

bool SegmentIntersectsRect(const BaseDataStruct& p1, const BaseDataStruct& p2, float x1, float y1, float x2,
                           float y2) {
  return IsInBox(p1, x1, y1, x2, y2) || IsInBox(p2, x1, y1, x2, y2) || SegmentPointsCrossRect(p1, p2, x1, y1, x2, y2);
}

int FlatMirror::HitTest(int x, int y) { return HitTestTwoPoints(*this, Points[0], Points[1], x, y); }

bool FlatMirror::IntersectsRect(float x1, float y1, float x2, float y2) {
  return SegmentIntersectsRect(Points[0], Points[1], x1, y1, x2, y2);
}

void FlatMirror::CreateBegin(int x, int y) {
  Points[0] = {static_cast<float>(x), static_cast<float>(y)};
  Canvas->pen.mode = gfx::PenMode::Xor;
  Canvas->pen.color = RubberColor;
  Canvas->pen.width = LineWidth;
}

void FlatMirror::CreateDrag(int x, int y) {
  // Erases the previous XOR figure, so it must run before Points[1] changes.
  Draw(1);
  Points[1] = {static_cast<float>(x), static_cast<float>(y)};
  Draw(1);
}

void FlatMirror::CreateEnd(int x, int y) {
  Canvas->pen.mode = gfx::PenMode::Copy;
  Canvas->pen.color = RubberColor;
  Canvas->pen.width = LineWidth;
  Points[1] = {static_cast<float>(x), static_cast<float>(y)};
  DrawHandles();
}

void FlatMirror::GetSurfaces(std::vector<DrawObjectLineDataStruct>& out) {
  DrawObjectLineDataStruct s = NewSegmentFromPoints(Points[0], Points[1]);
  s.SurfaceType = kReflecting;
  out.push_back(s);
}

ObjectPtr FlatMirror::Clone() const { return ObjectPtr(new FlatMirror(*this)); }
ObjectPtr FlatMirror::CloneOffset(int dx, int dy) { return CloneDisplaced(*this, dx, dy); }

void FlatMirror::MoveBy(int mode, int x, int y) {
  if (mode == 1) {
    // The range check keeps a GrabbedHandle of -1, meaning no handle, from indexing outside
    // Points.
    if (GrabbedHandle >= 0 && GrabbedHandle < 2) Points[GrabbedHandle] = {static_cast<float>(x), static_cast<float>(y)};
  } else if (mode == 2) {
    DragPoints(Points, x, y);
  } else if (mode == 3) {
    OffsetPoints(Points, x, y);
  }
}

bool FlatMirror::Save(io::Writer& w) const {
  DrawObjectUnit::Save(w);
  for (const BaseDataStruct& p : Points) {
    w.WriteFloat32(p.x);
    w.WriteFloat32(p.y);
  }
  for (int32_t v : SpareWords) w.WriteInt32(v);
  w.WriteByte(SkipNextDraw);
  WriteReserved(w);
  return true;
}

// Reads in the order Save writes, starting after the class name.
bool FlatMirror::Load(io::Reader& r) {
  LoadBase(r);
  ReadPoints(r, Points);
  for (int32_t& v : SpareWords) v = r.ReadInt32();
  SkipNextDraw = r.ReadByte();
  ReadReserved(r);
  return true;
}

}  // namespace optics
