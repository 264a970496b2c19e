/*
 * Copies a run of pixels between rows of the same or different depth, with or without a key colour
 * left out. Pairs of 24 and 32 bits go to loops whose strides are template arguments; a pair with
 * a 16-bit row goes through ReadPixel and WritePixel, unless a plain copy can take it whole.
 */
#include "platform/gfx/pixel_rows.h"

#include <cstring>

#include "platform/gfx/raster.h"

namespace gfx::raster {

namespace {

// Strides of 3 or 4 bytes; blue, green, red first in both.
template <int kIn, int kOut>
void CopyBgr(const uint8_t* in, uint8_t* out, int count) {
  for (int i = 0; i < count; ++i, in += kIn, out += kOut) {
    out[0] = in[0];
    out[1] = in[1];
    out[2] = in[2];
  }
}

// A pixel is skipped only when all three bytes match; `out` still advances, so the old pixel stays
// and later ones keep their columns.
template <int kIn, int kOut>
void CopyBgrKeyed(const uint8_t* in, uint8_t* out, int count, uint8_t b, uint8_t g, uint8_t r) {
  for (int i = 0; i < count; ++i, in += kIn, out += kOut) {
    if (in[0] == b && in[1] == g && in[2] == r) continue;
    out[0] = in[0];
    out[1] = in[1];
    out[2] = in[2];
  }
}

bool Wide(int bits) { return bits == 24 || bits == 32; }

}  // namespace

void CopyPixelRun(const uint8_t* in, int in_bits, uint8_t* out, int out_bits, int count) {
  // A negative count would become a huge size_t in the memcpy below.
  if (count <= 0) return;
  // 32 bits is left out because memcpy would overwrite the fourth bytes; ten 24-bit pixels are 30
  // bytes.
  if (in_bits == out_bits && in_bits != 32) {
    std::memcpy(out, in, static_cast<size_t>(count) * static_cast<size_t>(in_bits / 8));
    return;
  }
  if (Wide(in_bits) && Wide(out_bits)) {
    if (in_bits == 24 && out_bits == 24) return CopyBgr<3, 3>(in, out, count);
    if (in_bits == 24) return CopyBgr<3, 4>(in, out, count);
    if (out_bits == 24) return CopyBgr<4, 3>(in, out, count);
    return CopyBgr<4, 4>(in, out, count);
  }
  for (int x = 0; x < count; ++x) WritePixel(out, out_bits, x, ReadPixel(in, in_bits, x));
}

void CopyPixelRunKeyed(const uint8_t* in, int in_bits, uint8_t* out, int out_bits, int count, Color key) {
  if (count <= 0) return;
  if (Wide(in_bits) && Wide(out_bits)) {
    const auto b = static_cast<uint8_t>(GetB(key)), g = static_cast<uint8_t>(GetG(key)),
               r = static_cast<uint8_t>(GetR(key));
    if (in_bits == 24 && out_bits == 24) return CopyBgrKeyed<3, 3>(in, out, count, b, g, r);
    if (in_bits == 24) return CopyBgrKeyed<3, 4>(in, out, count, b, g, r);
    if (out_bits == 24) return CopyBgrKeyed<4, 3>(in, out, count, b, g, r);
    return CopyBgrKeyed<4, 4>(in, out, count, b, g, r);
  }
  // Here the key is compared with the colour ReadPixel gives, not with the stored bits.
  for (int x = 0; x < count; ++x) {
    const Color c = ReadPixel(in, in_bits, x);
    if (c != key) WritePixel(out, out_bits, x, c);
  }
}

}  // namespace gfx::raster
