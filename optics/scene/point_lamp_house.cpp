/*
 * Implements two light sources that keep their shape in one array of points and share one stored
 * record. Point 0 is the origin. The point source aims its rays at points 1 to RayCount; the
 * luminous object uses point 1 as the arrow's far end, points 2 and 3 for the rays from the near
 * end and 4 and 5 for those from the far end. HitTest stores the grabbed point in GrabbedHandle
 * and MoveBy in mode 1 moves that point, so the hit test has to come first. GetRays turns the
 * points into ray records.
 */
#include "optics/scene/point_lamp_house.h"

#include <algorithm>

#include "optics/scene/object_pen.h"
#include "platform/io/stream.h"

namespace optics {

namespace {
BaseDataStruct At(int x, int y) { return {static_cast<float>(x), static_cast<float>(y)}; }
}  // namespace

LabelledSource::LabelledSource(gfx::Canvas* canvas, const char* class_name, int32_t kind, int32_t ray_count)
    : DrawObjectUnit(canvas, class_name), RayCount(ray_count) {
  RayTemplate.color = 0x0000FF;
  RayTemplate.source_kind = kind;
  Color = 0x0000FF;
}

// PointCount includes point 0, so 4 gives points 0 to 3. A negative count gives an empty span, and
// 12 gives the 11 there are.
std::span<BaseDataStruct> LabelledSource::MovedPoints() {
  return std::span<BaseDataStruct>(Points).first(static_cast<size_t>(std::clamp(PointCount, 0, 11)));
}

void LabelledSource::DrawLabel(const std::string& text, const BaseDataStruct& at) {
  Canvas->brush.style = gfx::BrushStyle::Clear;
  Canvas->font.SetSize(8);
  Canvas->font.color = Color;
  Canvas->font.name = "Arial";
  Canvas->TextOut(Trunc(at.x + 7), Trunc(at.y + 7), text);
}

void LabelledSource::DrawSourceRing() {
  const BaseDataStruct& p0 = Points[0];
  Canvas->pen.width = 2;
  Canvas->pen.color = 0xFF0000;
  Canvas->pen.style = gfx::PenStyle::Solid;
  Canvas->pen.mode = gfx::PenMode::Copy;
  Canvas->brush.style = gfx::BrushStyle::Clear;
  Canvas->Ellipse(Trunc(p0.x - 10), Trunc(p0.y - 10), Trunc(p0.x + 10), Trunc(p0.y + 10));
}

ObjectPtr LabelledSource::CloneOffset(int dx, int dy) { return CloneDisplaced(*this, dx, dy); }

bool LabelledSource::Save(io::Writer& w) const {
  // Load reads the fields back in this same order, so a change here needs the same change there.
  DrawObjectUnit::Save(w);
  WriteRayRecord(w, RayTemplate);
  w.WriteInt32(RayCount);
  w.WriteFloat32(SpareFloat);
  w.WriteByte(SkipNextDraw);
  for (const BaseDataStruct& p : Points) {
    w.WriteFloat32(p.x);
    w.WriteFloat32(p.y);
  }
  w.WriteCountedText(SourceLabel);
  WriteReserved(w);
  return true;
}

bool LabelledSource::Load(io::Reader& r) {
  LoadBase(r);
  RayTemplate = ReadRayRecord(r);
  // Held within the points the class has room for.
  RayCount = std::clamp(r.ReadInt32(), 0, MaxRayCount());
  SpareFloat = r.ReadFloat32();
  SkipNextDraw = r.ReadByte();
  ReadPoints(r, Points);
  SourceLabel = ReadName(r);
  ReadReserved(r);
  return true;
}

// --- PointLampHouse ---------------------------------------------------------------

PointLampHouse::PointLampHouse(gfx::Canvas* canvas) : LabelledSource(canvas, "PointLampHouse", 1, 3) {
  PointCount = 4;
}

void PointLampHouse::Draw(int mode) {
  if (!StartDraw(mode, SkipNextDraw)) return;
  const BaseDataStruct& p0 = Points[0];
  {
    // The block ends this pen, and with it any smooth canvas, before the dot goes onto the plain
    // canvas.
    ObjectPen pen(*Canvas, mode, LineWidth, Color);
    for (int i = 1; i <= 3; ++i) pen.Line(p0, Points[i]);
  }
  const bool smooth = HighQualitySwitch && mode == 2;
  // The dot: blue in the smooth drawing, the object's colour otherwise.
  const gfx::Color dot = smooth ? 0xFF0000 : Color;
  // Kept because the arrow heads below use the canvas's own pen when not smooth, and the dot
  // changes its colour.
  const gfx::Pen pen_before = Canvas->pen;
  Canvas->pen.color = dot;
  Canvas->brush.style = gfx::BrushStyle::Solid;
  Canvas->brush.color = dot;
  DrawDot(p0, 5);
  Canvas->pen = pen_before;
  {
    ObjectPen pen(*Canvas, mode, LineWidth, Color);
    for (int i = 1; i <= RayCount; ++i) pen.ArrowHead(Points[i], LineAngle(p0, Points[i]));
  }
  if (!smooth) DrawLabel(SourceLabel, p0);
}

void PointLampHouse::DrawHandles() {
  DrawSourceRing();
  for (int i = 1; i <= RayCount; ++i) DrawHandleSquare(Points[i]);
}

// Ray ends are tried first, so an end lying close to the origin can still be grabbed. Around the
// origin a distance of 3 gives a handle and 7 the body. A body hit, on a ray too, leaves
// GrabbedHandle at 0, and a miss sets it to -1.
int PointLampHouse::HitTest(int x, int y) {
  const BaseDataStruct m = At(x, y);
  for (int i = 1; i <= RayCount; ++i) {
    if (HandleSize / 2 > PointDistance(m, Points[i])) {
      GrabbedHandle = i;
      return kHitHandle;
    }
  }
  const float d0 = PointDistance(m, Points[0]);
  GrabbedHandle = 0;
  if (d0 < 4) return kHitHandle;
  if (d0 < 10) return kHitBody;
  for (int i = 1; i <= RayCount; ++i) {
    if (IsOnSegment(m, Points[0], Points[i], 0.5f)) return kHitBody;
  }
  GrabbedHandle = -1;
  return kHitNone;
}

namespace {
// A point of the object in the rectangle, or a segment from point 0 to
// another point across one of its sides.
bool FanIntersectsRect(std::span<const BaseDataStruct> points, float x1, float y1, float x2, float y2) {
  for (const BaseDataStruct& p : points) {
    if (IsInBox(p, x1, y1, x2, y2)) return true;
  }
  // Needed when a ray passes through with no end inside: from (0, 0) to (60, 0) it crosses a
  // rectangle spanning x 20 to 40 and y -5 to 5. With no points the loop is skipped and points[0]
  // is not read.
  for (size_t j = 1; j < points.size(); ++j) {
    if (SegmentPointsCrossRect(points[0], points[j], x1, y1, x2, y2)) return true;
  }
  return false;
}
}  // namespace

bool PointLampHouse::IntersectsRect(float x1, float y1, float x2, float y2) {
  return FanIntersectsRect(MovedPoints(), x1, y1, x2, y2);
}

void PointLampHouse::CreateBegin(int x, int y) {
  RayTemplate.start = At(x, y);
  Canvas->pen.mode = gfx::PenMode::Xor;
  Canvas->pen.color = RubberColor;
  Canvas->pen.width = LineWidth;
}

// The release point alone places the figure: at (100, 50) the ray ends become (160, 50), (160, 30)
// and (160, 70). The pen goes back to Copy first, since CreateBegin left it at Xor.
void PointLampHouse::CreateEnd(int x, int y) {
  Canvas->pen.mode = gfx::PenMode::Copy;
  Canvas->pen.color = RubberColor;
  Canvas->pen.width = LineWidth;
  RayTemplate.direction = At(x, y);
  Points[0] = At(x, y);
  Points[1] = At(x + 60, y);
  Points[2] = At(x + 60, y - 20);
  Points[3] = At(x + 60, y + 20);
  Draw(2);
  DrawHandles();
}

void PointLampHouse::GetRays(std::vector<DrawBaseRayDataStruct>& out) {
  // One group number per call, shared by the rays of this source.
  const int32_t group = NextSourceGroup();
  for (int i = 1; i <= RayCount; ++i) {
    DrawBaseRayDataStruct r = RayTemplate;
    r.start = Points[0];
    r.direction = Points[i];
    r.source_group = group;
    r.label = SourceLabel;
    out.push_back(CopyRay(r));
  }
}

ObjectPtr PointLampHouse::Clone() const { return ObjectPtr(new PointLampHouse(*this)); }

void PointLampHouse::MoveBy(int mode, int x, int y) {
  if (mode == 1) {
    // Here x and y are the handle's new position; in mode 3 they are an offset. With nothing
    // grabbed (-1) no point moves.
    if (GrabbedHandle >= 0 && GrabbedHandle <= MaxRayCount()) Points[GrabbedHandle] = At(x, y);
  } else if (mode == 2) {
    DragPoints(MovedPoints(), x, y);
  } else if (mode == 3) {
    OffsetPoints(MovedPoints(), x, y);
  }
}

// --- RealObject -----------------------------------------------------------------------

RealObject::RealObject(gfx::Canvas* canvas) : LabelledSource(canvas, "RealObject", 2, 4) { PointCount = 6; }

void RealObject::Draw(int mode) {
  if (!StartDraw(mode, SkipNextDraw)) return;
  const BaseDataStruct& a = Points[0];
  const BaseDataStruct& b = Points[1];
  {
    // The plain drawing takes its width from the canvas, the smooth one from the pen's argument,
    // so the triple width is set in both.
    Canvas->pen.width = 3 * LineWidth;
    ObjectPen shaft(*Canvas, mode, 3 * LineWidth, Color);
    shaft.Line(a, b);
  }
  Canvas->pen.width = LineWidth;
  {
    ObjectPen pen(*Canvas, mode, LineWidth, Color);
    pen.Line(a, Points[2]);
    pen.Line(a, Points[3]);
    pen.Line(b, Points[4]);
    pen.Line(b, Points[5]);
  }
  const gfx::Pen pen_before = Canvas->pen;
  Canvas->pen.color = Color;
  Canvas->brush.style = gfx::BrushStyle::Solid;
  Canvas->brush.color = Color;
  Canvas->Ellipse(Trunc(a.x - 5), Trunc(a.y - 5), Trunc(a.x + 5), Trunc(a.y + 5));
  Canvas->pen = pen_before;
  {
    ObjectPen pen(*Canvas, mode, LineWidth, Color);
    // Point 1 is included: its head marks the arrow's own direction from A to B.
    for (int i = 1; i <= 3; ++i) pen.ArrowHead(Points[i], LineAngle(a, Points[i]));
    for (int i = 4; i <= 5; ++i) pen.ArrowHead(Points[i], LineAngle(b, Points[i]));
  }
  if (mode == 2) {
    DrawLabel("A", a);
    DrawLabel("B", b);
  }
}

void RealObject::DrawHandles() {
  DrawSourceRing();
  // RayCount leaves out the arrow's end, so 4 rays give handles at points 1 to 5. The MaxRayCount
  // of 9 keeps the last index at 10.
  for (int i = 1; i <= RayCount + 1; ++i) DrawHandleSquare(Points[i]);
}

int RealObject::HitTest(int x, int y) {
  const BaseDataStruct m = At(x, y);
  const std::span<BaseDataStruct> points = MovedPoints();
  for (size_t i = 1; i < points.size(); ++i) {
    if (HandleSize / 2 > PointDistance(m, points[i])) {
      GrabbedHandle = static_cast<int32_t>(i);
      return kHitHandle;
    }
  }
  const float d0 = PointDistance(m, Points[0]);
  GrabbedHandle = 0;
  if (d0 < 4) return kHitHandle;
  if (d0 < 10) return kHitBody;
  for (int g = 1; g <= RayCount + 1; ++g) {
    if (IsOnSegment(m, Points[g], Points[0], 0.5f)) return kHitBody;
  }
  GrabbedHandle = -1;
  return kHitNone;
}

bool RealObject::IntersectsRect(float x1, float y1, float x2, float y2) {
  return FanIntersectsRect(MovedPoints(), x1, y1, x2, y2);
}

void RealObject::CreateBegin(int x, int y) {
  Points[0] = At(x, y);
  Canvas->pen.mode = gfx::PenMode::Xor;
  Canvas->pen.color = RubberColor;
  Canvas->pen.width = LineWidth;
}

namespace {
// Reads p[0], which CreateBegin must have set. From (0, 0) to (100, 0) the near rays end at (60,
// -10) and (60, 10), the far ones at (160, -10) and (160, 10).
void PlaceRayEnds(std::array<BaseDataStruct, 11>& p, int x, int y) {
  p[1] = At(x, y);
  p[2] = {p[0].x + 60, p[0].y - 10};
  p[3] = {p[0].x + 60, p[0].y + 10};
  p[4] = At(x + 60, y - 10);
  p[5] = At(x + 60, y + 10);
}
}  // namespace

void RealObject::CreateDrag(int x, int y) {
  // Under the Xor pen set by CreateBegin, drawing the old figure again erases it; the ends may
  // move only after that.
  Draw(1);
  PlaceRayEnds(Points, x, y);
  Draw(1);
}

void RealObject::CreateEnd(int x, int y) {
  Canvas->pen.mode = gfx::PenMode::Copy;
  Canvas->pen.color = RubberColor;
  Canvas->pen.width = LineWidth;
  RayTemplate.direction = At(x, y);
  // Repeated here so that a release without a drag still sets points 1 to 5.
  PlaceRayEnds(Points, x, y);
  DrawHandles();
}

void RealObject::GetRays(std::vector<DrawBaseRayDataStruct>& out) {
  const int32_t group = NextSourceGroup();
  for (int i : {2, 3}) {
    DrawBaseRayDataStruct r = RayTemplate;
    r.start = Points[0];
    r.direction = Points[i];
    r.line_width = LineWidth;
    r.source_group = group;
    DrawBaseRayDataStruct c = CopyRay(r);
    c.label = "A";
    out.push_back(std::move(c));
  }
  for (int j : {4, 5}) {
    DrawBaseRayDataStruct r = RayTemplate;
    r.start = Points[1];
    r.direction = Points[j];
    r.source_group = group;
    DrawBaseRayDataStruct c = CopyRay(r);
    c.label = "B";
    out.push_back(std::move(c));
  }
}

ObjectPtr RealObject::Clone() const { return ObjectPtr(new RealObject(*this)); }

void RealObject::MoveBy(int mode, int x, int y) {
  if (mode == 1) {
    const int g = GrabbedHandle;
    if (g < 0 || g > 10) return;
    // Measured before the point is overwritten. Moving A from (50, 50) to (60, 45) shifts points 2
    // and 3 by (10, -5) and leaves B where it is; moving B takes 4 and 5 along in the same way.
    const int dx = Trunc(x - Points[g].x), dy = Trunc(y - Points[g].y);
    Points[g] = At(x, y);
    if (g == 0) OffsetPoints(std::span(Points).subspan(2, 2), dx, dy);
    if (g == 1) OffsetPoints(std::span(Points).subspan(4, 2), dx, dy);
  } else if (mode == 2) {
    DragPoints(MovedPoints(), x, y);
  } else if (mode == 3) {
    OffsetPoints(MovedPoints(), x, y);
  }
}

}  // namespace optics
