#pragma once
// Picture files made by code for the gas-law tests.
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/gfx/tests/bmp_fixture.h"

namespace thermal::testing {

// A run-length BMP of w x h pixels of one grey, which decodes whole: a
// picture of millions of pixels in a file of kilobytes. The header is the
// one a picture merely claiming that size has, with a palette and the rows
// behind it.
inline std::vector<uint8_t> GreyRunLengthBmp(int32_t w, int32_t h) {
  std::vector<uint8_t> b = gfx::ClaimingBmp(w, h);
  b.resize(54);
  auto put = [&](size_t at, int32_t v) { std::memcpy(b.data() + at, &v, 4); };
  put(10, 54 + 4);
  put(46, 1);  // one colour in the palette
  b.insert(b.end(), {0x80, 0x80, 0x80, 0});
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t left = w; left > 0; left -= 255) {
      b.push_back(static_cast<uint8_t>(left < 255 ? left : 255));
      b.push_back(0);
    }
    b.push_back(0);
    b.push_back(y + 1 < h ? 0 : 1);  // end of the row, or of the picture
  }
  put(2, static_cast<int32_t>(b.size()));
  return b;
}

}  // namespace thermal::testing
