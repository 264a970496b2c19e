#include "optics/scene/object_pen.h"

#include "optics/scene/draw_object_unit.h"

namespace optics {

ObjectPen::ObjectPen(gfx::Canvas& canvas, int mode, int width, gfx::Color color) : canvas_(canvas) {
  if (HighQualitySwitch && mode == 2) {
    gdi_.emplace(canvas);
    gdi_->GetPen().SetWidth(static_cast<float>(width));
    gdi_->GetPen().SetHoldDefaultColor(false);
    gdi_->GetPen().SetColor(color);
    gdi_->Brush().Clear = true;
  }
}

void PlainLine(gfx::Canvas& canvas, const BaseDataStruct& a, const BaseDataStruct& b) {
  canvas.MoveTo(Trunc(a.x), Trunc(a.y));
  canvas.LineTo(Trunc(b.x), Trunc(b.y));
}

void ObjectPen::Line(const BaseDataStruct& a, const BaseDataStruct& b) {
  if (gdi_) {
    gdi_->Line(a.x, a.y, b.x, b.y);
  } else {
    PlainLine(canvas_, a, b);
  }
}

void ObjectPen::Arc(const BaseDataStruct& centre, float radius, float end_angle, float sweep) {
  if (!gdi_) return;
  gdi_->Arc(centre.x - radius, centre.y - radius, centre.x + radius, centre.y + radius, -end_angle, sweep);
}

void ObjectPen::ArrowHead(const BaseDataStruct& tip, float angle) {
  Line(tip, PointAtAngle(tip, angle + 150, 10));
  Line(tip, PointAtAngle(tip, angle - 150, 10));
}

}  // namespace optics

namespace optics {
void DrawArcByAngles(gfx::Canvas& canvas, float x1, float y1, float x2, float y2, float angle1, float angle2) {
  const BaseDataStruct c = Midpoint(x1, y1, x2, y2);
  const BaseDataStruct p1 = PointAtAngle(c, angle1, 100), p2 = PointAtAngle(c, angle2, 100);
  canvas.Arc(Trunc(x1), Trunc(y1), Trunc(x2), Trunc(y2), Trunc(p1.x), Trunc(p1.y), Trunc(p2.x), Trunc(p2.y));
}
}  // namespace optics
