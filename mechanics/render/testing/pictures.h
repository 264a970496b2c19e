#pragma once
// For tests and benchmarks: pictures whose every channel varies from pixel
// to pixel, so that a pixel taken from the wrong place, blended twice or not
// at all shows, and the fields of an object that carries one.
#include <string>

#include "mechanics/model/tables.h"
#include "platform/gfx/bitmap.h"

namespace mech::testing {

inline gfx::Bitmap PatternedPicture(int w, int h, int bits = 32, int seed = 0) {
  gfx::Bitmap b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      b.SetPixel(x, y,
                 gfx::Rgb((x * 37 + y * 11 + seed) & 0xFF, (x * 5 + y * 59 + 3 * seed) & 0xFF,
                          (x * x + y + 7 * seed) & 0xFF));
  b.SetPixelFormat(bits);
  return b;
}

// Object o carries a picture of w x h pixels centred on it, as loading one
// in its dialog leaves it.
inline void CarryPicture(S_OBJ& o, int w, int h, const std::string& file = "photo.bmp") {
  o.has_picture = 1;
  o.picture_file = file;
  o.pic_left = -(w / 2);
  o.pic_top = -(h / 2);
  o.pic_right = w / 2;
  o.pic_bottom = h / 2;
}

}  // namespace mech::testing
