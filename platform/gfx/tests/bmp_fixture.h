#pragma once
// BMP files made by code for tests.
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/io/stream.h"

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

// A BMP header (file header and 40-byte info header) followed by `data`;
// a palette of `palette` colours starts red, green.
inline std::vector<uint8_t> BmpHeader(int32_t w, int32_t h, int bits, uint32_t compression, uint32_t palette,
                                      const std::vector<uint8_t>& data) {
  io::Writer v;
  const uint32_t offset = 54 + 4 * palette;
  v.WriteByte('B');
  v.WriteByte('M');
  for (uint32_t x : {offset + static_cast<uint32_t>(data.size()), 0u, offset, 40u}) v.WriteUInt32(x);
  v.WriteInt32(w);
  v.WriteInt32(h);
  v.WriteUInt16(1);
  v.WriteUInt16(static_cast<uint16_t>(bits));
  for (uint32_t x : {compression, static_cast<uint32_t>(data.size()), 0u, 0u, palette, 0u}) v.WriteUInt32(x);
  for (uint32_t i = 0; i < palette; ++i) v.WriteUInt32(i == 0 ? 0x00FF0000u : 0x0000FF00u);  // red, green
  v.WriteBytes(data);
  return v.Take();
}

}  // namespace gfx
