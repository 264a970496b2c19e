#pragma once
// GIFs made by code for tests: animations of 4 x 4 frames over a
// four-colour palette, each with its delay; pictures coded as encoders code
// them; and codes that give far more pixels than their bytes.
#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace gfx {

// Codes of growing widths packed least significant bit first.
struct LzwBits {
  std::vector<uint8_t> out;
  uint32_t acc = 0;
  int nbits = 0;
  void Put(int code, int width) {
    acc |= static_cast<uint32_t>(code) << nbits;
    nbits += width;
    while (nbits >= 8) {
      out.push_back(static_cast<uint8_t>(acc));
      acc >>= 8;
      nbits -= 8;
    }
  }
  std::vector<uint8_t> Take() {
    if (nbits > 0) out.push_back(static_cast<uint8_t>(acc));
    nbits = 0;
    return std::move(out);
  }
};

// LZW with 2-bit pixels: codes are 3 bits wide; a clear code before every
// pair of pixels keeps the table from growing, so no code ever gets wider.
inline std::vector<uint8_t> LzwLiteral(const std::vector<int>& pixels) {
  LzwBits bits;
  for (size_t i = 0; i < pixels.size(); ++i) {
    if (i % 2 == 0) bits.Put(4, 3);  // clear
    bits.Put(pixels[i], 3);
  }
  bits.Put(5, 3);  // end of information
  return bits.Take();
}

// LZW as encoders write it: the table grows a string with every code, codes
// widen as it does, and a full table is cleared.
inline std::vector<uint8_t> LzwEncode(const std::vector<int>& pixels, int code_size) {
  const int clear = 1 << code_size;
  LzwBits bits;
  std::map<std::pair<int, int>, int> table;
  int next = clear + 2, width = code_size + 1;
  bits.Put(clear, width);
  int string = pixels.at(0);
  for (size_t i = 1; i < pixels.size(); ++i) {
    const auto known = table.find({string, pixels[i]});
    if (known != table.end()) {
      string = known->second;
      continue;
    }
    bits.Put(string, width);
    if (next < 4096) {
      table[{string, pixels[i]}] = next++;
      // The decoder learns each string a code later than this side.
      if (next > 1 << width && width < 12) ++width;
    } else {
      bits.Put(clear, width);
      table.clear();
      next = clear + 2;
      width = code_size + 1;
    }
    string = pixels[i];
  }
  bits.Put(string, width);
  bits.Put(clear + 1, width);
  return bits.Take();
}

// Codes of 2-bit pixels that give far more pixels than they take bytes:
// each names the string the table is about to hold, one pixel longer than
// the one before, until the table is full; then the longest string,
// 4091 pixels for 12 bits, `repeats` times. They give
// 1 + (2 + ... + 4091) + 4091 * repeats pixels.
inline std::vector<uint8_t> LzwLongStrings(int repeats) {
  LzwBits bits;
  bits.Put(4, 3);
  bits.Put(0, 3);
  int width = 3;
  for (int next = 6; next < 4096;) {
    bits.Put(next, width);
    if (++next == 1 << width && width < 12) ++width;
  }
  for (int i = 0; i < repeats; ++i) bits.Put(4095, 12);
  bits.Put(5, 12);
  return bits.Take();
}
inline uint64_t LzwLongStringsPixels(int repeats) { return 4091ull * 4092 / 2 + 4091ull * uint64_t(repeats); }

// Data as a GIF stores it: sub-blocks of at most 255 bytes, each after its
// length; the empty block that ends them is the caller's.
inline void PutSubBlocks(std::vector<uint8_t>& g, const std::vector<uint8_t>& data) {
  for (size_t i = 0; i < data.size(); i += 255) {
    const size_t n = std::min<size_t>(255, data.size() - i);
    g.push_back(static_cast<uint8_t>(n));
    g.insert(g.end(), data.begin() + static_cast<long>(i), data.begin() + static_cast<long>(i + n));
  }
}

// A GIF of one image of iw x ih at the top-left of a sw x sh screen, its
// palette of 2^code_size greys, its codes' bytes as given.
inline std::vector<uint8_t> GifOfOneImage(int sw, int sh, int iw, int ih, const std::vector<uint8_t>& codes,
                                          int code_size = 2) {
  auto le16 = [](std::vector<uint8_t>& g, int v) {
    g.push_back(static_cast<uint8_t>(v));
    g.push_back(static_cast<uint8_t>(v >> 8));
  };
  std::vector<uint8_t> g;
  g.reserve(64 + 3 * (size_t{1} << code_size) + codes.size() + codes.size() / 255);
  g.insert(g.end(), {'G', 'I', 'F', '8', '9', 'a'});
  le16(g, sw);
  le16(g, sh);
  g.insert(g.end(), {static_cast<uint8_t>(0x80 | (code_size - 1)), 0, 0});
  for (int i = 0; i < 1 << code_size; ++i) g.insert(g.end(), 3, static_cast<uint8_t>(i * 255 >> code_size));
  g.insert(g.end(), {0x2C, 0, 0, 0, 0});
  le16(g, iw);
  le16(g, ih);
  g.insert(g.end(), {0x00, static_cast<uint8_t>(code_size)});
  PutSubBlocks(g, codes);
  g.insert(g.end(), {0x00, 0x3B});
  return g;
}

struct GifFrame {
  std::vector<int> pixels;  // 4 x 4 palette indices
  int delay;                // hundredths of a second
};

inline constexpr uint8_t kPalette[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};

inline std::vector<uint8_t> MakeGif(const std::vector<GifFrame>& frames) {
  std::vector<uint8_t> g = {'G', 'I', 'F', '8', '9', 'a', 4, 0, 4, 0, 0x81, 0, 0};
  for (const auto& c : kPalette) g.insert(g.end(), c, c + 3);
  const char* app = "NETSCAPE2.0";
  g.insert(g.end(), {0x21, 0xFF, 0x0B});
  g.insert(g.end(), app, app + 11);
  g.insert(g.end(), {0x03, 0x01, 0x00, 0x00, 0x00});  // loop for ever
  for (const GifFrame& f : frames) {
    g.insert(g.end(), {0x21, 0xF9, 0x04, 0x04, static_cast<uint8_t>(f.delay & 0xFF),
                       static_cast<uint8_t>(f.delay >> 8), 0x00, 0x00});
    g.insert(g.end(), {0x2C, 0, 0, 0, 0, 4, 0, 4, 0, 0x00, 0x02});
    const std::vector<uint8_t> data = LzwLiteral(f.pixels);
    PutSubBlocks(g, data);
    g.push_back(0x00);
  }
  g.push_back(0x3B);
  return g;
}

// --- GIFs of any shape ---------------------------------------------------------

// One image of a GIF and the control extension before it.
struct GifImageSpec {
  int left = 0, top = 0, width = 1, height = 1;
  std::vector<int> pixels;        // width x height palette indices, top row first
  std::vector<uint32_t> palette;  // its own palette (0xRRGGBB, 2 to 256 entries, a power of two); none when empty
  bool interlaced = false;        // its rows stored in the four passes
  bool control = true;            // a graphic control extension before it
  int disposal = 0;               // 0 to 7, as stored
  int transparent = -1;           // the transparent index, -1 none
  int delay = 5;
  int code_size = 0;              // 0: enough for its palette's indices, at least 2
  std::vector<int> extra;         // pixels its codes give past its area
  std::optional<size_t> cut;      // its data cut after this many bytes, the file ending there
};

struct GifSpec {
  int width = 1, height = 1;
  std::vector<uint32_t> palette;  // the global palette; none when empty
  int background = 0;
  std::vector<GifImageSpec> images;
};

inline int PaletteBits(size_t entries) {
  int bits = 1;
  while ((size_t{1} << bits) < entries) ++bits;
  return bits;
}

// The rows of an image in the order an interlaced file stores them.
inline std::vector<int> InterlacedRows(int height) {
  std::vector<int> rows;
  for (const auto& [start, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}})
    for (int y = start; y < height; y += step) rows.push_back(y);
  return rows;
}

inline std::vector<uint8_t> BuildGif(const GifSpec& spec) {
  std::vector<uint8_t> g = {'G', 'I', 'F', '8', '9', 'a'};
  auto le16 = [&](int v) {
    g.push_back(static_cast<uint8_t>(v));
    g.push_back(static_cast<uint8_t>(v >> 8));
  };
  auto palette = [&](const std::vector<uint32_t>& p) {
    for (const uint32_t c : p) g.insert(g.end(), {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)});
  };
  le16(spec.width);
  le16(spec.height);
  const int global_bits = spec.palette.empty() ? 1 : PaletteBits(spec.palette.size());
  g.push_back(static_cast<uint8_t>((spec.palette.empty() ? 0 : 0x80) | (global_bits - 1)));
  g.push_back(static_cast<uint8_t>(spec.background));
  g.push_back(0);
  palette(spec.palette);
  for (const GifImageSpec& im : spec.images) {
    if (im.control) {
      g.insert(g.end(), {0x21, 0xF9, 0x04,
                         static_cast<uint8_t>((im.disposal & 7) << 2 | (im.transparent >= 0 ? 1 : 0))});
      le16(im.delay);
      g.push_back(static_cast<uint8_t>(im.transparent >= 0 ? im.transparent : 0));
      g.push_back(0);
    }
    g.push_back(0x2C);
    le16(im.left);
    le16(im.top);
    le16(im.width);
    le16(im.height);
    const int local_bits = im.palette.empty() ? 0 : PaletteBits(im.palette.size());
    g.push_back(static_cast<uint8_t>((im.palette.empty() ? 0 : 0x80 | (local_bits - 1)) |
                                     (im.interlaced ? 0x40 : 0)));
    palette(im.palette);
    std::vector<int> stream;
    const std::vector<int> rows =
        im.interlaced ? InterlacedRows(im.height) : [&] {
          std::vector<int> r(static_cast<size_t>(im.height));
          for (int y = 0; y < im.height; ++y) r[static_cast<size_t>(y)] = y;
          return r;
        }();
    for (const int y : rows)
      for (int x = 0; x < im.width; ++x) stream.push_back(im.pixels.at(static_cast<size_t>(y * im.width + x)));
    stream.insert(stream.end(), im.extra.begin(), im.extra.end());
    int code_size = im.code_size;
    if (code_size == 0) {
      int top = 1;
      for (const int p : stream) top = std::max(top, p);
      code_size = std::max(2, PaletteBits(size_t(top) + 1));
    }
    g.push_back(static_cast<uint8_t>(code_size));
    std::vector<uint8_t> data = stream.empty() ? std::vector<uint8_t>{} : LzwEncode(stream, code_size);
    if (im.cut) data.resize(std::min(data.size(), *im.cut));
    PutSubBlocks(g, data);
    if (im.cut) return g;  // the file ends inside the image's data
    g.push_back(0x00);
  }
  g.push_back(0x3B);
  return g;
}

// An animation of `frames` frames of the whole w x h screen, each one colour
// of a 256-colour palette (coded once and repeated), 4 hundredths apart.
inline std::vector<uint8_t> WholeFrameGif(int w, int h, int frames) {
  std::vector<uint8_t> g = {'G', 'I', 'F', '8', '9', 'a', uint8_t(w), uint8_t(w >> 8), uint8_t(h), uint8_t(h >> 8),
                            0xF7, 0, 0};
  for (int i = 0; i < 256; ++i) g.insert(g.end(), {uint8_t(i), uint8_t(255 - i), uint8_t(i / 2)});
  const std::vector<uint8_t> data = LzwEncode(std::vector<int>(size_t(w) * size_t(h), 7), 8);
  for (int f = 0; f < frames; ++f) {
    g.insert(g.end(), {0x21, 0xF9, 0x04, 0x04, 4, 0, 0, 0});
    g.insert(g.end(), {0x2C, 0, 0, 0, 0, uint8_t(w), uint8_t(w >> 8), uint8_t(h), uint8_t(h >> 8), 0x00, 8});
    PutSubBlocks(g, data);
    g.push_back(0x00);
  }
  g.push_back(0x3B);
  return g;
}

}  // namespace gfx
