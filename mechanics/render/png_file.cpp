/*
 * Writes a bitmap as a PNG in memory and hands the bytes to an atomic file write. Pixels are
 * flattened into top-down rows of R, G and B, wrapped in a zlib stream that stores them
 * uncompressed, and framed as the chunk between header and end marker. The helpers append to the
 * caller's vector, so the order of calls is the order of bytes in the file.
 */
#include "mechanics/render/png_file.h"

#include <array>

#include "platform/io/files.h"

namespace mech {

namespace {

// Inverting on entry and exit lets an earlier result be passed as `crc` to continue a checksum
// over split data. The table is built once, on the first call.
uint32_t Crc32(const uint8_t* data, size_t n, uint32_t crc = 0) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  crc = ~crc;
  for (size_t i = 0; i < n; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

// The length counts `data` alone, while the CRC also covers the four type letters, so `start` is
// taken after the length is written. `type` must have at least four characters.
void Chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
  Put32(out, static_cast<uint32_t>(data.size()));
  size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  Put32(out, Crc32(out.data() + start, out.size() - start));
}

}  // namespace

std::vector<uint8_t> EncodePng(const gfx::Bitmap& bitmap) {
  const int w = bitmap.Width(), h = bitmap.Height();
  std::vector<uint8_t> raw;
  raw.reserve(size_t(h) * (size_t(w) * 3 + 1));
  for (int y = 0; y < h; ++y) {
    raw.push_back(0);  // no filter
    for (int x = 0; x < w; ++x) {
      gfx::Color c = bitmap.Pixel(x, y);
      raw.push_back(static_cast<uint8_t>(gfx::GetR(c)));
      raw.push_back(static_cast<uint8_t>(gfx::GetG(c)));
      raw.push_back(static_cast<uint8_t>(gfx::GetB(c)));
    }
  }
  // zlib stream of stored blocks.
  std::vector<uint8_t> z = {0x78, 0x01};
  size_t pos = 0;
  // A stored block holds at most 65535 bytes. 90300 raw bytes (100 x 300 pixels) give a block of
  // 65535 and a final one of 24765. Testing at the end still writes one final block when `raw` is
  // empty.
  do {
    size_t n = std::min<size_t>(65535, raw.size() - pos);
    z.push_back(pos + n == raw.size() ? 1 : 0);
    z.push_back(static_cast<uint8_t>(n));
    z.push_back(static_cast<uint8_t>(n >> 8));
    z.push_back(static_cast<uint8_t>(~n));
    z.push_back(static_cast<uint8_t>(~n >> 8));
    z.insert(z.end(), raw.begin() + pos, raw.begin() + pos + n);
    pos += n;
  } while (pos < raw.size());
  // Adler-32 of the uncompressed bytes, which ends a zlib stream. Reducing at each step keeps both
  // sums below 65521, so they fit the two 16-bit halves.
  uint32_t a = 1, b = 0;
  for (uint8_t v : raw) {
    a = (a + v) % 65521;
    b = (b + a) % 65521;
  }
  // High byte first, unlike the block lengths above, which go low byte first.
  Put32(z, (b << 16) | a);

  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  std::vector<uint8_t> ihdr;
  Put32(ihdr, static_cast<uint32_t>(w));
  Put32(ihdr, static_cast<uint32_t>(h));
  ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter, no interlace
  Chunk(out, "IHDR", ihdr);
  Chunk(out, "IDAT", z);
  Chunk(out, "IEND", {});
  return out;
}

bool SavePng(const gfx::Bitmap& bitmap, const std::string& path, std::string* error) {
  std::vector<uint8_t> bytes = EncodePng(bitmap);
  return io::WriteFileAtomic(path, std::span<const uint8_t>(bytes.data(), bytes.size()), error);
}

}  // namespace mech
