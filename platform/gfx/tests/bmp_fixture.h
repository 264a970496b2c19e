#pragma once
// BMP files made by code for tests.
#include <cstdint>
#include <cstring>
#include <vector>

namespace gfx {

// A run-length BMP header claiming w x h pixels, with no rows behind it: the
// reader has to weigh it without decoding it.
inline std::vector<uint8_t> ClaimingBmp(int32_t w, int32_t h) {
  std::vector<uint8_t> b(54 + 2);
  auto put = [&](size_t at, int32_t v) { std::memcpy(b.data() + at, &v, 4); };
  b[0] = 'B';
  b[1] = 'M';
  put(2, static_cast<int32_t>(b.size()));
  put(10, 54);
  put(14, 40);
  put(18, w);
  put(22, h);
  b[26] = 1;
  b[28] = 8;
  put(30, 1);  // RLE8
  b[55] = 1;   // end of the picture
  return b;
}

}  // namespace gfx
