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

 private:
  gfx::Canvas& canvas_;
  std::optional<TGDIPlusCanvas> gdi_;
};

// Plain-canvas line with truncated coordinates.
void PlainLine(gfx::Canvas& canvas, const BaseDataStruct& a, const BaseDataStruct& b);

}  // namespace optics
