/*
 * Outlines a box with a pen and brush set only for that stroke.
 */
#include "thermal/gases/selection_frame.h"

namespace thermal {

void DrawSelectionFrame(gfx::Canvas& canvas, int left, int top, int width, int height) {
  const gfx::Pen pen = canvas.pen;
  const gfx::Brush brush = canvas.brush;
  canvas.pen = {gfx::clRed, 2, gfx::PenStyle::Solid, gfx::PenMode::Copy};
  // A filled rectangle would cover the picture it marks.
  canvas.brush.style = gfx::BrushStyle::Clear;
  // A 100 by 50 picture at (10, 20) gets corners (6, 16) and (114, 74).
  canvas.Rectangle(left - 4, top - 4, left + width + 4, top + height + 4);
  canvas.pen = pen;
  canvas.brush = brush;
}

}  // namespace thermal
