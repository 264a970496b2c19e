#pragma once
// A generated W x H photograph: a smooth colour field with a grid, which
// compresses as a teacher's photo does.
#include <cstdint>

#include "platform/gfx/bitmap.h"

namespace bench {

inline gfx::Bitmap Photograph(int w, int h) {
  gfx::Bitmap b(w, h);
  for (int y = 0; y < h; ++y) {
    uint8_t* row = b.ScanLine(y);
    for (int x = 0; x < w; ++x, row += 4) {
      const bool line = x % 97 < 3 || y % 89 < 3;
      row[0] = line ? 20 : static_cast<uint8_t>(255 * x / w);
      row[1] = line ? 20 : static_cast<uint8_t>(255 * y / h);
      row[2] = line ? 20 : static_cast<uint8_t>(128 + 127 * ((x + y) % 512) / 512);
    }
  }
  return b;
}

}  // namespace bench
