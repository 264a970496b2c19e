#pragma once
// The lines of an object's Draw: through a smooth canvas while the
// high-quality switch is on and the object draws normally (mode 2), else
// on the plain canvas with truncated coordinates in the pen already set.
#include <optional>

#include "optics/draw/gdi_plus_canvas.h"
#include "optics/geometry/geometry.h"
#include "platform/gfx/canvas.h"

namespace optics {

class ObjectPen {
 public:
  // width and colour are the smooth pen's; the plain pen is the canvas's.
  ObjectPen(gfx::Canvas& canvas, int mode, int width, gfx::Color color);
  bool Smooth() const { return gdi_.has_value(); }
  void Line(const BaseDataStruct& a, const BaseDataStruct& b);
  // Two 10-px strokes from tip at angle + 150 and angle - 150.
  void ArrowHead(const BaseDataStruct& tip, float angle);
  // The smooth arc of the circle around centre, from direction angle
  // end_angle clockwise over sweep degrees (only while Smooth()).
  void Arc(const BaseDataStruct& centre, float radius, float end_angle, float sweep);

 private:
  gfx::Canvas& canvas_;
  std::optional<TGDIPlusCanvas> gdi_;
};

// Plain-canvas line with truncated coordinates.
void PlainLine(gfx::Canvas& canvas, const BaseDataStruct& a, const BaseDataStruct& b);

}  // namespace optics

namespace optics {
// The arc of the ellipse inscribed in the box, counter-clockwise from the
// direction angle1 to angle2 (seen from the box's centre), on the plain canvas.
void DrawArcByAngles(gfx::Canvas& canvas, float x1, float y1, float x2, float y2, float angle1, float angle2);
}  // namespace optics
