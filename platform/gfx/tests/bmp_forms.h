#pragma once
// Bitmap files of every form the decoder reads, honest and not: made by
// code, to hold what is kept of a picture against what its file decodes to.
// Besides the named forms, forms drawn at random from a seed (the same
// files on every run): headers of each length and depth, palettes longer
// or shorter than their counts and running past the pixels' offset, bit
// fields, rows stored top-down, run-length streams with every kind of
// escape, and file and image lengths that lie, rows cut short and bytes
// appended after the picture.
#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace gfx::bmp_forms {


struct BmpForm {
  std::string what;
  std::vector<uint8_t> bytes;
};

inline void PutLe(std::vector<uint8_t>& b, size_t at, uint32_t v, int bytes = 4) {
  for (int k = 0; k < bytes; ++k) b[at + size_t(k)] = uint8_t(v >> (8 * k));
}

// The parts of a bitmap file, laid out one after the other; the header
// fields as given, whatever the parts hold.
struct BmpParts {
  uint32_t header_size = 40;  // 12, 40, 108 or 124
  int32_t width = 1, height = 1;
  uint16_t bits = 24;
  uint32_t compression = 0;
  uint32_t colours_used = 0;
  std::vector<uint8_t> table;  // palette or masks, straight after the header
  std::vector<uint8_t> data;   // at the pixels' offset
  int64_t offset = -1;         // -1: straight after the table
  int64_t file_size = -1;      // -1: the file's length, but for `after`
  int64_t image_size = -1;     // -1: the data's length
  std::vector<uint8_t> after;  // appended after the data

  std::vector<uint8_t> Bytes() const {
    const uint32_t at = offset >= 0 ? uint32_t(offset) : uint32_t(14 + header_size + table.size());
    std::vector<uint8_t> b(14 + header_size, 0);
    b[0] = 'B';
    b[1] = 'M';
    PutLe(b, 10, at);
    PutLe(b, 14, header_size);
    if (header_size == 12) {
      PutLe(b, 18, uint32_t(width), 2);
      PutLe(b, 20, uint32_t(height), 2);
      PutLe(b, 22, 1, 2);
      PutLe(b, 24, bits, 2);
    } else {
      PutLe(b, 18, uint32_t(width));
      PutLe(b, 22, uint32_t(height));
      PutLe(b, 26, 1, 2);
      PutLe(b, 28, bits, 2);
      PutLe(b, 30, compression);
      PutLe(b, 34, uint32_t(image_size >= 0 ? image_size : int64_t(data.size())));
      PutLe(b, 46, colours_used);
      if (header_size >= 108) {
        // The masks of the longer headers, for bit fields; no alpha.
        PutLe(b, 54, 0x00FF0000);
        PutLe(b, 58, 0x0000FF00);
        PutLe(b, 62, 0x000000FF);
      }
    }
    b.insert(b.end(), table.begin(), table.end());
    // A gap before the pixels; of an offset inside the table, the data
    // follows the table.
    if (b.size() < at) b.resize(at, 0x5A);
    b.insert(b.end(), data.begin(), data.end());
    PutLe(b, 2, uint32_t(file_size >= 0 ? file_size : int64_t(b.size())));
    b.insert(b.end(), after.begin(), after.end());
    return b;
  }
};

inline uint32_t RowBytes(int32_t width, int bits) { return (uint32_t(width) * uint32_t(bits) + 31) / 32 * 4; }

// A palette of `count` colours, each unlike the others.
inline std::vector<uint8_t> Palette(uint32_t count, int entry_bytes = 4) {
  std::vector<uint8_t> t;
  for (uint32_t i = 0; i < count; ++i) {
    t.insert(t.end(), {uint8_t(i * 37 + 5), uint8_t(255 - i * 11), uint8_t(i * 73 + 128)});
    if (entry_bytes == 4) t.push_back(0);
  }
  return t;
}

// Rows of varied bytes.
inline std::vector<uint8_t> Rows(int32_t width, int32_t height, int bits) {
  std::vector<uint8_t> d(size_t(RowBytes(width, bits)) * size_t(height < 0 ? -height : height));
  for (size_t k = 0; k < d.size(); ++k) d[k] = uint8_t(k * 29 + (k >> 3) * 7 + 1);
  return d;
}

// A run-length picture of w x h at 8 bits (or 4): each row runs of varied
// colours, then an end of line; an end of picture last.
inline std::vector<uint8_t> RunLengthRows(int w, int h, int bits = 8) {
  std::vector<uint8_t> d;
  for (int y = 0; y < h; ++y) {
    for (int x = 0, k = 0; x < w; ++k) {
      const int n = std::min(w - x, 7 + (y + k) % 13);
      d.push_back(uint8_t(n));
      d.push_back(uint8_t(bits == 8 ? (y * 3 + k * 17 + 1) : ((y + k) * 0x35 + 0x12)));
      x += n;
    }
    d.insert(d.end(), {0, 0});
  }
  d.insert(d.end(), {0, 1});
  return d;
}

inline BmpParts RunLength8(int w, int h) {
  BmpParts p;
  p.width = w;
  p.height = h;
  p.bits = 8;
  p.compression = 1;
  p.table = Palette(256);
  p.data = RunLengthRows(w, h);
  return p;
}

// The forms a bind met: run-length pictures whose file or image length
// counts less than their data, and palettes running past the pixels.
inline std::vector<BmpForm> NamedBmpForms() {
  std::vector<BmpForm> forms;
  const auto add = [&](std::string what, const BmpParts& p) { forms.push_back({std::move(what), p.Bytes()}); };
  add("8 bits run-length", RunLength8(100, 80));
  {
    BmpParts p = RunLength8(100, 80);
    p.image_size = 0;
    p.file_size = 14 + 40 + 1024 + int64_t(p.data.size()) / 4;
    add("8 bits run-length, its file length a quarter of it", p);
  }
  {
    BmpParts p = RunLength8(100, 80);
    p.image_size = int64_t(p.data.size()) / 4;
    add("8 bits run-length, its image length a quarter of it", p);
  }
  {
    BmpParts p = RunLength8(100, 80);
    p.after.assign(5000, 0xEE);
    add("8 bits run-length, other bytes after it", p);
  }
  {
    BmpParts p = RunLength8(100, 80);
    p.data = {0, 1};
    p.after.assign(100, 0xEE);
    add("8 bits run-length ended at once, other bytes after it", p);
  }
  for (const int32_t h : {2, 11}) {
    BmpParts p;
    p.width = 1;
    p.height = h;
    p.bits = 8;
    p.colours_used = 8;
    p.table = Palette(8);
    p.offset = 65;  // inside the palette, which runs to 86
    p.data = Rows(1, h, 8);
    add("1 x " + std::to_string(h) + " at 8 bits, palette past the pixels' offset", p);
  }
  {
    BmpParts p;
    p.width = 5;
    p.height = 3;
    p.bits = 16;
    p.compression = 3;
    p.table = {0x00, 0xF8, 0, 0, 0xE0, 0x07, 0, 0, 0x1F, 0, 0, 0};  // 5-6-5
    p.offset = 54;  // the masks read past it
    p.data = Rows(5, 3, 16);
    add("16 bits, masks past the pixels' offset", p);
  }
  {
    BmpParts p;
    p.width = 7;
    p.height = -4;
    p.bits = 24;
    p.data = Rows(7, 4, 24);
    p.after.assign(300, 0xAB);
    add("24 bits top-down, other bytes after it", p);
  }
  {
    BmpParts p;
    p.width = 9;
    p.height = 5;
    p.bits = 4;
    p.compression = 2;
    p.table = Palette(16);
    p.data = RunLengthRows(9, 5, 4);
    p.file_size = 70;
    add("4 bits run-length, its file length short", p);
  }
  return forms;
}

// `count` forms drawn from `seed`.
inline std::vector<BmpForm> RandomBmpForms(int count, uint32_t seed) {
  std::mt19937 random(seed);
  const auto pick = [&](uint32_t n) { return n == 0 ? 0u : uint32_t(random() % n); };
  std::vector<BmpForm> forms;
  for (int i = 0; i < count; ++i) {
    BmpParts p;
    std::string what;
    static constexpr uint32_t kHeaders[] = {12, 40, 40, 40, 108, 124};
    p.header_size = kHeaders[pick(6)];
    static constexpr uint16_t kBits[] = {1, 4, 8, 16, 24, 32};
    p.bits = kBits[pick(6)];
    p.width = int32_t(1 + pick(pick(4) == 0 ? 300 : 24));
    p.height = int32_t(1 + pick(pick(4) == 0 ? 200 : 16));
    const bool top_down = p.header_size != 12 && pick(4) == 0;
    if (p.header_size != 12) {
      if (p.bits == 8 && pick(2) == 0) p.compression = 1;
      if (p.bits == 4 && pick(2) == 0) p.compression = 2;
      if ((p.bits == 16 || p.bits == 32) && pick(3) == 0) p.compression = 3;
      if (pick(40) == 0) p.compression = pick(5);
    }
    const bool run_length = p.compression == 1 || p.compression == 2;
    what += std::to_string(p.header_size) + "-byte header, " + std::to_string(p.width) + " x " +
            std::to_string(p.height) + " at " + std::to_string(p.bits) + " bits, compression " +
            std::to_string(p.compression);
    // The palette (or the masks): as its count says, or fewer or more.
    if (p.bits <= 8) {
      const uint32_t full = 1u << p.bits;
      uint32_t stored = full;
      if (p.header_size != 12 && pick(2) == 0) {
        p.colours_used = pick(3) == 0 ? 1 + pick(full) : pick(20) == 0 ? full + pick(8) : 0;
        stored = p.colours_used ? p.colours_used : full;
      }
      if (pick(5) == 0) stored = pick(stored + 4);
      p.table = Palette(stored, p.header_size == 12 ? 3 : 4);
      what += ", palette " + std::to_string(stored) + " of " + std::to_string(p.colours_used);
    } else if (p.compression == 3 && p.header_size == 40) {
      const uint32_t masks[][3] = {{0xF800, 0x07E0, 0x001F},
                                   {0x7C00, 0x03E0, 0x001F},
                                   {0x00FF0000, 0x0000FF00, 0x000000FF},
                                   {0x000000FF, 0x0000FF00, 0x00FF0000}};
      const uint32_t* m = masks[pick(4)];
      for (int k = 0; k < 3; ++k)
        for (int b = 0; b < 4; ++b) p.table.push_back(uint8_t(m[k] >> (8 * b)));
      if (pick(5) == 0) p.table.resize(pick(12));
      what += ", masks";
    }
    // The pixels.
    if (run_length) {
      p.data = RunLengthRows(p.width, p.height, p.bits);
      // Escapes of every kind spliced in: deltas, absolute runs (some past
      // the row's end), runs past the row's end, an early end.
      for (int k = int(pick(6)); k > 0; --k) {
        const size_t at = pick(uint32_t(p.data.size()) / 2) * 2;
        std::vector<uint8_t> escape;
        switch (pick(5)) {
          case 0:
            escape = {0, 2, uint8_t(pick(4)), uint8_t(pick(3))};
            break;
          case 1: {
            const uint8_t n = uint8_t(3 + pick(40));
            escape = {0, n};
            for (int b = 0; b < (p.bits == 8 ? n : (n + 1) / 2); ++b) escape.push_back(uint8_t(pick(256)));
            if (escape.size() % 2) escape.push_back(0);
            break;
          }
          case 2:
            escape = {uint8_t(1 + pick(255)), uint8_t(pick(256))};
            break;
          case 3:
            escape = {0, 1};
            break;
          default:
            escape = {0, 0};
        }
        p.data.insert(p.data.begin() + long(at), escape.begin(), escape.end());
      }
      what += ", run-length stream of " + std::to_string(p.data.size());
    } else {
      p.data = Rows(p.width, p.height, p.bits);
    }
    if (top_down) p.height = -p.height;
    if (top_down) what += ", top-down";
    // Lengths that lie, offsets that do, data cut short, bytes appended.
    switch (pick(8)) {
      case 0:
        p.file_size = pick(uint32_t(14 + p.header_size + p.table.size() + p.data.size()));
        what += ", file length " + std::to_string(p.file_size);
        break;
      case 1:
        p.file_size = 0;
        what += ", file length 0";
        break;
      case 2:
        p.image_size = pick(uint32_t(p.data.size()) + 1);
        what += ", image length " + std::to_string(p.image_size);
        break;
      case 3:
        p.file_size = 14 + p.header_size + p.table.size() + p.data.size() + pick(3000);
        what += ", file length " + std::to_string(p.file_size) + " (more than it has)";
        break;
      default:
        break;
    }
    switch (pick(6)) {
      case 0: {
        const int64_t honest = 14 + p.header_size + int64_t(p.table.size());
        p.offset = std::max<int64_t>(14 + p.header_size, honest + int64_t(pick(40)) - 20);
        what += ", pixels at " + std::to_string(p.offset) + " (" + std::to_string(honest) + " honest)";
        break;
      }
      case 1:
        p.offset = 14 + p.header_size + p.table.size() + 1 + pick(64);
        what += ", a gap to the pixels at " + std::to_string(p.offset);
        break;
      default:
        break;
    }
    switch (pick(5)) {
      case 0:
        p.data.resize(pick(uint32_t(p.data.size())));
        what += ", data cut to " + std::to_string(p.data.size());
        break;
      case 1:
      case 2:
        p.after.resize(1 + pick(pick(2) ? 40 : 4000));
        for (uint8_t& b : p.after) b = uint8_t(pick(256));
        what += ", " + std::to_string(p.after.size()) + " bytes after it";
        break;
      default:
        break;
    }
    forms.push_back({"#" + std::to_string(i) + ": " + what, p.Bytes()});
  }
  return forms;
}

}  // namespace gfx::bmp_forms
