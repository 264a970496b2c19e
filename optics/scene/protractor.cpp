/*
 * Measures the angle between two arms that share the vertex Points[1], and draws, hit-tests, moves
 * and stores the tool. The reading is worked out from the three points at each call, so moving a
 * point needs no further update. HitTest notes the grabbed point in GrabbedHandle, which MoveBy
 * uses in mode 1, so a hit test has to come before such a move.
 */
#include "optics/scene/protractor.h"

#include "optics/scene/flat_mirror.h"
#include "optics/scene/object_pen.h"
#include "optics/scene/ruler.h"
#include "platform/io/stream.h"

namespace optics {

Protractor::Protractor(gfx::Canvas* canvas) : DrawObjectUnit(canvas, "Protractor") { PointCount = 3; }

float Protractor::Angle() const {
  const float d = AngleSpan(LineAngle(Points[1], Points[0]), LineAngle(Points[1], Points[2]));
  // A negative span gains a full turn, so -90 becomes 270.
  return d < 0 ? d + 360 : d;
}

std::string Protractor::AngleText() const { return MeasureText(Angle()); }

void Protractor::DrawAngleText() {
  Canvas->font.color = Color;
  Canvas->TextOut(Trunc(Points[1].x + 3), Trunc(Points[1].y + 3), AngleText());
}

void Protractor::Draw(int mode) {
  gfx::Canvas& c = *Canvas;
  const BaseDataStruct &a = Points[0], &b = Points[1], &cc = Points[2];
  const float a1 = LineAngle(b, a), a2 = LineAngle(b, cc);
  c.pen.width = LineWidth;
  if (mode == 2) {
    c.pen.mode = gfx::PenMode::Copy;
    c.pen.color = Color;
    c.brush.style = gfx::BrushStyle::Clear;
    DrawAngleText();
  }
  // In mode 1 the pen mode is the one the canvas holds (the caller's XOR).
  c.pen.color = Color;
  ObjectPen pen(c, mode, LineWidth, Color);
  if (pen.Smooth()) {
    pen.Line(a, b);
    pen.Line(b, cc);
    pen.Arc(b, 30, a2, Angle());
    return;
  }
  c.pen.style = gfx::PenStyle::Solid;
  pen.Line(a, b);
  pen.Line(b, cc);
  DrawArcByAngles(c, b.x - 30, b.y - 30, b.x + 30, b.y + 30, a1, a2);
}

void Protractor::DrawHandles() {
  for (const BaseDataStruct& p : Points) DrawHandleSquare(p);
  Canvas->brush.style = gfx::BrushStyle::Clear;
  DrawAngleText();
}

int Protractor::HitTest(int x, int y) {
  const BaseDataStruct m{static_cast<float>(x), static_cast<float>(y)};
  const float d[3] = {PointDistance(m, Points[0]), PointDistance(m, Points[1]), PointDistance(m, Points[2])};
  const int h = HandleSize / 2;
  for (int i = 0; i < 3; ++i) {
    // Handles go first, as the ends of both arms would also count as body hits.
    if (h > d[i]) {
      GrabbedHandle = i;
      return kHitHandle;
    }
  }
  // A point is on an arm when its distances to both ends add up to hardly more than the arm's
  // length. For an 80 px arm, 4 px off its middle gives 80.4, under 80.5 and a hit; 5 px off gives
  // 80.6, a miss.
  if (PointDistance(Points[0], Points[1]) + 0.5f > d[0] + d[1]) return kHitBody;
  if (PointDistance(Points[1], Points[2]) + 0.5f > d[1] + d[2]) return kHitBody;
  GrabbedHandle = -1;
  return kHitNone;
}

bool Protractor::IntersectsRect(float x1, float y1, float x2, float y2) {
  return SegmentIntersectsRect(Points[0], Points[1], x1, y1, x2, y2) ||
         SegmentIntersectsRect(Points[1], Points[2], x1, y1, x2, y2);
}

ObjectPtr Protractor::Clone() const { return ObjectPtr(new Protractor(*this)); }
ObjectPtr Protractor::CloneOffset(int dx, int dy) { return CloneDisplaced(*this, dx, dy); }

void Protractor::MoveBy(int mode, int x, int y) {
  if (mode == 1) {
    // GrabbedHandle is -1 after a miss, so the range check keeps the write inside Points.
    if (GrabbedHandle >= 0 && GrabbedHandle < 3) Points[GrabbedHandle] = {static_cast<float>(x), static_cast<float>(y)};
  } else if (mode == 2) {
    DragPoints(Points, x, y);
  } else if (mode == 3) {
    OffsetPoints(Points, x, y);
  }
}

bool Protractor::Save(io::Writer& w) const {
  DrawObjectUnit::Save(w);
  WritePoints(w, Points);
  for (uint8_t b : ProtractorReserved) w.WriteByte(b);
  WriteReserved(w);
  return true;
}

bool Protractor::Load(io::Reader& r) {
  LoadBase(r);
  ReadPoints(r, Points);
  // Read in the order Save writes them; the bytes are kept so that saving again returns them
  // unchanged.
  for (uint8_t& b : ProtractorReserved) b = r.ReadByte();
  ReadReserved(r);
  return true;
}

}  // namespace optics
