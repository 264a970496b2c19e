#pragma once
// For tests and benchmarks: the strobe stamp made the plain way it was
// first made, to hold the strobe's own stamps against.
#include "mechanics/render/strobe.h"
#include "platform/gfx/bitmap.h"
#include "platform/gfx/canvas.h"

namespace mech::testing {

// The picture with its top-left pixel at (left, top) blended over a copy of
// the layer under it, through two copies of the whole picture, and drawn
// back leaving out the key colour.
inline void StampThroughCopiesAt(const gfx::Bitmap& picture, int left, int top, gfx::Bitmap& layer) {
  const int W = picture.Width(), H = picture.Height(), hw = W / 2, hh = H / 2;
  gfx::Bitmap P = picture, U = picture;
  U.Canvas().CopyRect({0, 0, W, H}, layer.Canvas(), {left, top, left + 2 * hw, top + 2 * hh});
  TouMing(0, 0, 0.55, P, U);
  P.transparent = picture.transparent;
  P.transparent_color = picture.transparent_color;
  layer.Canvas().Draw(left, top, P);
}

// The same centred on (X, Y).
inline void StampThroughCopies(const gfx::Bitmap& picture, int X, int Y, gfx::Bitmap& layer) {
  StampThroughCopiesAt(picture, X - picture.Width() / 2, Y - picture.Height() / 2, layer);
}

// The picture as a frame draws it stretched to w x h, with its key.
inline gfx::Bitmap DrawnCopy(const gfx::Bitmap& picture, int w, int h) {
  gfx::Bitmap whole = picture;
  whole.transparent = false;
  gfx::Bitmap drawn;
  drawn.SetPixelFormat(picture.PixelFormat());
  drawn.SetSize(w, h);
  drawn.Canvas().StretchDraw({0, 0, w, h}, whole);
  drawn.transparent = picture.transparent;
  drawn.transparent_color = picture.TransparentKey();
  return drawn;
}

}  // namespace mech::testing
