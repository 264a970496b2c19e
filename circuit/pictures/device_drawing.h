#pragma once
// What the device pictures share when they draw: which frame bitmap of the
// shown view to start from, and the pixel rules of the faces.
#include <cstddef>

#include "circuit/pictures/graphics_entity.h"
#include "platform/gfx/bitmap.h"
#include "platform/text/number.h"

namespace circuit {

// Frame `index` of the shown view: its scaled and turned copy once the
// picture has been rendered, otherwise the frame itself; null when the view
// has fewer frames.
const gfx::Bitmap* ViewFrame(const Graphics_Entity& picture, size_t index);
// The frame's pixels into the work image; false (the work image keeps what
// it holds) when the view has no such frame.
bool ShowViewFrame(Graphics_Entity& picture, size_t index);
// The work image from the shown frame: its scaled and turned image when the
// picture has been rendered, otherwise the view's current frame.
void ShowCurrentImage(Graphics_Entity& picture);

// A face coordinate taken to the pixel.
inline int ToPixel(double v) { return text::TruncToInt(v + 0.5); }
// A face integer scaled by a zoom factor.
inline int Scaled(int v, double factor) { return text::TruncToInt(v * factor); }
// Whether the common zoom takes the factor (the new zoom stays within 0.5
// to 4): a face scales its own geometry only then.
inline bool ZoomAllowed(double zoom, float factor) {
  const double z = zoom * static_cast<double>(factor);
  return z >= 0.5 && z <= 4;
}

}  // namespace circuit
