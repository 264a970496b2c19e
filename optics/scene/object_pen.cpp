/*
 * Draws an object's strokes on one of two canvases, picked once when the pen is built, so a pen
 * keeps its canvas even if the switch changes later.
 */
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

// Both strokes run backwards, 30 degrees either side of angle + 180, so angle is the direction in
// which the line arrives.
void ObjectPen::ArrowHead(const BaseDataStruct& tip, float angle) {
  Line(tip, PointAtAngle(tip, angle + 150, 10));
  Line(tip, PointAtAngle(tip, angle - 150, 10));
}

}  // namespace optics
