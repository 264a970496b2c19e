#pragma once
// For tests and benchmarks: the strobe stamp made the plain way it was
// first made, to hold the strobe's own stamps against.
#include "mechanics/render/strobe.h"
#include "platform/gfx/bitmap.h"
#include "platform/gfx/canvas.h"

namespace mech::testing {

// The picture centred on (X, Y) blended over a copy of the layer under it,
// through two copies of the whole picture, and drawn back leaving out the
// key colour.
inline void StampThroughCopies(const gfx::Bitmap& picture, int X, int Y, gfx::Bitmap& layer) {
  const int W = picture.Width(), H = picture.Height(), hw = W / 2, hh = H / 2;
  gfx::Bitmap P = picture, U = picture;
  U.Canvas().CopyRect({0, 0, W, H}, layer.Canvas(), {X - hw, Y - hh, X + hw, Y + hh});
  TouMing(0, 0, 0.55, P, U);
  P.transparent = picture.transparent;
  P.transparent_color = picture.transparent_color;
  layer.Canvas().Draw(X - hw, Y - hh, P);
}

}  // namespace mech::testing
