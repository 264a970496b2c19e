#pragma once
// Runs of pixels copied from a row of one format into a row of another (16,
// 24 or 32 bits a pixel), optionally leaving out a key colour: the inner loop
// of every unscaled picture copy. Each gives exactly what reading and
// writing the pixels one by one through colours gives, and the 24- and
// 32-bit pairs go byte by byte without the detour.
#include <cstdint>

#include "platform/gfx/color.h"

namespace gfx::raster {

// `count` pixels from `in` (pixel 0 of the run) into `out`. The fourth byte
// of a 32-bit pixel is never written.
void CopyPixelRun(const uint8_t* in, int in_bits, uint8_t* out, int out_bits, int count);
// The same, leaving out the pixels whose colour is `key` (an RGB value).
void CopyPixelRunKeyed(const uint8_t* in, int in_bits, uint8_t* out, int out_bits, int count, Color key);

}  // namespace gfx::raster
