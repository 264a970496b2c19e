#pragma once
// JPEG files made by code for tests: honest baseline, progressive or
// per-component files (with restarts, arithmetic coding), scans without
// data put after their own or making up a whole file, the header tricks a
// file may play on whatever weighs it before it is decoded (bytes the
// decoder passes over, segments before the frame header, a frame header of
// another type or a second one), and Exif blocks.
#include <cstddef>
#include <cstdio>
// (jpeglib.h needs size_t and FILE declared before it.)
#include <jpeglib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "platform/gfx/bitmap.h"

namespace gfx {

// How a test picture's coefficients are laid out in scans.
enum class JpegScans {
  kBaseline,      // one interleaved scan
  kProgressive,   // libjpeg's own progressive script
  kPerComponent,  // sequential, each component in a scan of its own
};

struct JpegShape {
  int width = 0, height = 0;
  JpegScans scans = JpegScans::kBaseline;
  bool grey = false;
  bool full_chroma = false;  // colour at full resolution instead of halved both ways
  int quality = 80;
  int restart_interval = 0;  // in MCUs (a block in a scan of one component); 0: none
  bool arithmetic = false;   // arithmetic coding instead of Huffman's
  // A script of scans of one's own in place of `scans` (progressive when its
  // first scan is, as libjpeg decides), as jpegtran -scans takes one.
  const jpeg_scan_info* script = nullptr;
  int script_scans = 0;
};

// libjpeg's encoder over a w x h picture of `components` bytes a pixel in
// `space`, whose rows `fill(y, row)` writes, after `set_up(c)` has chosen
// how it is coded (libjpeg's defaults set).
// libjpeg's encoder writing into memory, set up for a w x h picture of
// `components` in `space` with libjpeg's defaults.
struct MemoryEncoder {
  jpeg_compress_struct c;
  jpeg_error_mgr err;
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  MemoryEncoder(int w, int h, int components, J_COLOR_SPACE space) {
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    jpeg_mem_dest(&c, &buffer, &size);
    c.image_width = static_cast<JDIMENSION>(w);
    c.image_height = static_cast<JDIMENSION>(h);
    c.input_components = components;
    c.in_color_space = space;
    jpeg_set_defaults(&c);
  }
  MemoryEncoder(const MemoryEncoder&) = delete;
  MemoryEncoder& operator=(const MemoryEncoder&) = delete;
  // The file, once everything is written.
  std::vector<uint8_t> Finish() {
    jpeg_finish_compress(&c);
    return std::vector<uint8_t>(buffer, buffer + size);
  }
  ~MemoryEncoder() {
    jpeg_destroy_compress(&c);
    std::free(buffer);
  }
};

template <class SetUp, class Fill>
std::vector<uint8_t> EncodeRows(int w, int h, int components, J_COLOR_SPACE space, SetUp&& set_up,
                                Fill&& fill) {
  MemoryEncoder e(w, h, components, space);
  jpeg_compress_struct& c = e.c;
  set_up(c);
  jpeg_start_compress(&c, TRUE);
  std::vector<uint8_t> row(static_cast<size_t>(w) * static_cast<size_t>(components));
  while (c.next_scanline < c.image_height) {
    fill(static_cast<int>(c.next_scanline), row.data());
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&c, rows, 1);
  }
  return e.Finish();
}

// A picture of the given shape whose rows `fill(y, row)` writes (one byte a
// pixel for grey, three for colour, red first).
template <class Fill>
std::vector<uint8_t> EncodeTestJpeg(const JpegShape& shape, Fill&& fill) {
  jpeg_scan_info per_component[3];
  const auto set_up = [&](jpeg_compress_struct& c) {
    jpeg_set_quality(&c, shape.quality, TRUE);
    if (shape.full_chroma) c.comp_info[0].h_samp_factor = c.comp_info[0].v_samp_factor = 1;
    c.restart_interval = static_cast<unsigned>(shape.restart_interval);
    c.arith_code = shape.arithmetic ? TRUE : FALSE;
    if (shape.scans == JpegScans::kProgressive) jpeg_simple_progression(&c);
    if (shape.scans == JpegScans::kPerComponent) {
      for (int i = 0; i < c.num_components; ++i) per_component[i] = {1, {i}, 0, 63, 0, 0};
      c.scan_info = per_component;
      c.num_scans = c.num_components;
    }
    if (shape.script) {
      c.scan_info = shape.script;
      c.num_scans = shape.script_scans;
    }
  };
  return EncodeRows(shape.width, shape.height, shape.grey ? 1 : 3, shape.grey ? JCS_GRAYSCALE : JCS_RGB,
                    set_up, fill);
}

// A picture of soft colour ramps in the given shape.
inline std::vector<uint8_t> TestJpeg(const JpegShape& shape) {
  const size_t channels = shape.grey ? 1 : 3;
  return EncodeTestJpeg(shape, [&](int y, uint8_t* row) {
    for (int x = 0; x < shape.width; ++x) {
      uint8_t* p = row + static_cast<size_t>(x) * channels;
      p[0] = static_cast<uint8_t>(x * 4);
      if (channels == 3) {
        p[1] = static_cast<uint8_t>(y * 4);
        p[2] = static_cast<uint8_t>(128);
      }
    }
  });
}

// A w x h colour picture of soft colour ramps, baseline or progressive.
inline std::vector<uint8_t> TestJpeg(int w, int h, bool progressive = false) {
  return TestJpeg({w, h, progressive ? JpegScans::kProgressive : JpegScans::kBaseline});
}

// The scans a file holds: its start-of-scan markers, found by walking the
// segments by their lengths and the coded data between them (where FF is
// followed by a stuffed 00 or a restart marker).
inline int JpegScanCount(const std::vector<uint8_t>& j) {
  int scans = 0;
  size_t pos = 2;
  while (pos + 1 < j.size()) {
    if (j[pos] != 0xFF) {
      ++pos;
      continue;
    }
    const uint8_t m = j[pos + 1];
    if (m == 0x00 || m == 0xFF || (m >= 0xD0 && m <= 0xD7)) {
      pos += m == 0xFF ? 1 : 2;
      continue;
    }
    if (m == 0xD9 || pos + 4 > j.size()) break;
    if (m == 0xDA) ++scans;
    pos += 2 + (j[pos + 2] << 8 | j[pos + 3]);
  }
  return scans;
}

// Where each scan of a file lies: from its start-of-scan marker to the
// marker after its coded data (restart markers belong to the data), and
// where that data begins, after the scan's header.
struct JpegSpan {
  size_t begin = 0, end = 0;
  size_t data = 0;
};
inline std::vector<JpegSpan> JpegScanSpans(const std::vector<uint8_t>& j) {
  std::vector<JpegSpan> spans;
  size_t pos = 2;
  while (pos + 3 < j.size()) {
    if (j[pos] != 0xFF || j[pos + 1] == 0xFF) {
      ++pos;
      continue;
    }
    const uint8_t m = j[pos + 1];
    if (m == 0xD9) break;
    const size_t next = pos + 2 + (j[pos + 2] << 8 | j[pos + 3]);
    if (m != 0xDA) {
      pos = next;
      continue;
    }
    size_t end = next;
    while (end + 1 < j.size() && !(j[end] == 0xFF && j[end + 1] != 0x00 && j[end + 1] != 0xFF &&
                                   (j[end + 1] < 0xD0 || j[end + 1] > 0xD7)))
      ++end;
    spans.push_back({pos, end, next});
    pos = end;
  }
  return spans;
}

// The file with scan `index` (from 0) repeated `copies` more times right
// after itself, as a file spliced together would hold it: the same tables
// are in force for each copy.
inline void RepeatScan(std::vector<uint8_t>& j, size_t index, int copies) {
  const JpegSpan s = JpegScanSpans(j).at(index);
  const std::vector<uint8_t> scan(j.begin() + static_cast<std::ptrdiff_t>(s.begin),
                                  j.begin() + static_cast<std::ptrdiff_t>(s.end));
  for (int i = 0; i < copies; ++i)
    j.insert(j.begin() + static_cast<std::ptrdiff_t>(s.end), scan.begin(), scan.end());
}

// `count` more scans put before the end marker, each a full pass over the
// first component's blocks that carries no data: a refinement of all its
// AC coefficients for a progressive file, all its coefficients again for a
// sequential one. Their tables (one code each) come first.
inline void AppendEmptyScans(std::vector<uint8_t>& j, int count, bool progressive) {
  j.resize(j.size() - 2);  // the end marker
  j.insert(j.end(), {0xFF, 0xC4, 0x00, 0x26});
  for (const uint8_t table : {0x00, 0x10}) {  // DC 0, AC 0
    j.push_back(table);
    j.push_back(1);
    j.insert(j.end(), 15, 0);
    j.push_back(0x00);
  }
  const std::vector<uint8_t> scan =
      progressive ? std::vector<uint8_t>{0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, 0x01, 0x3F, 0x10}
                  : std::vector<uint8_t>{0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, 0x00, 0x3F, 0x00};
  for (int i = 0; i < count; ++i) j.insert(j.end(), scan.begin(), scan.end());
  j.insert(j.end(), {0xFF, 0xD9});
}

// Where the frame header's marker (FF Cn of a frame type) stands, walking the
// segments by their lengths; 0 when there is none before the first scan.
inline size_t JpegFrameMarker(const std::vector<uint8_t>& j) {
  for (size_t pos = 2; pos + 4 <= j.size();) {
    const uint8_t m = j[pos + 1];
    if (j[pos] != 0xFF || m == 0xDA) return 0;
    if (m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC) return pos;
    pos += 2 + (j[pos + 2] << 8 | j[pos + 3]);
  }
  return 0;
}

// The frame header's size changed in place (height, then width, big-endian).
inline void SetJpegFrameSize(std::vector<uint8_t>& j, int w, int h) {
  const size_t at = JpegFrameMarker(j) + 5;
  j[at] = static_cast<uint8_t>(h >> 8);
  j[at + 1] = static_cast<uint8_t>(h);
  j[at + 2] = static_cast<uint8_t>(w >> 8);
  j[at + 3] = static_cast<uint8_t>(w);
}

// A photo's header claiming w x h, with its scans and colour as cameras and
// photo editors write them: the headers are what is weighed, so a small file
// with its frame header's size changed stands for a large one.
inline std::vector<uint8_t> ClaimingJpeg(int w, int h, JpegScans scans = JpegScans::kProgressive,
                                         bool full_chroma = false) {
  std::vector<uint8_t> jpeg = TestJpeg({40, 30, scans, false, full_chroma});
  SetJpegFrameSize(jpeg, w, h);
  return jpeg;
}

// Comment segments of `bytes` bytes in all (rounded up to whole segments)
// put after the start marker: a file with a frame header made larger then
// has as many bytes as a real picture of that size would.
inline void PadJpeg(std::vector<uint8_t>& j, size_t bytes) {
  std::vector<uint8_t> comment = {0xFF, 0xFE, 0xFF, 0xFF};
  comment.resize(comment.size() + 0xFFFD, 'x');
  for (size_t added = 0; added < bytes; added += comment.size())
    j.insert(j.begin() + 2, comment.begin(), comment.end());
}

struct JpegTrick {
  const char* what;
  void (*apply)(std::vector<uint8_t>&);
  bool decodes;  // whether libjpeg still decodes an honest file so changed
};

inline void InsertBytes(std::vector<uint8_t>& j, size_t at, const std::vector<uint8_t>& bytes) {
  j.insert(j.begin() + static_cast<std::ptrdiff_t>(at), bytes.begin(), bytes.end());
}

// `pattern` repeated in whole copies to at least `bytes` bytes (megabytes
// of markers or segments to put into a file), copied in doubling runs.
inline std::vector<uint8_t> RepeatedBytes(const std::vector<uint8_t>& pattern, size_t bytes) {
  if (pattern.empty() || bytes == 0) return {};
  std::vector<uint8_t> r((bytes + pattern.size() - 1) / pattern.size() * pattern.size());
  std::copy(pattern.begin(), pattern.end(), r.begin());
  for (size_t have = pattern.size(); have < r.size(); have *= 2)
    std::copy_n(r.begin(), std::min(have, r.size() - have), r.begin() + static_cast<std::ptrdiff_t>(have));
  return r;
}

// Segments of `marker` (FF E1, APP1, as a camera's metadata; FF FE, a
// comment) of `bytes` in all, each as long as a segment may be but the
// last, their bodies zeros.
inline std::vector<uint8_t> Segments(uint8_t marker, size_t bytes) {
  std::vector<uint8_t> all;
  all.reserve(bytes + bytes / 0xFFFD * 4 + 4);
  for (size_t left = bytes; left > 0;) {
    const size_t body = std::min<size_t>(left, 0xFFFD);
    all.insert(all.end(), {0xFF, marker, static_cast<uint8_t>((body + 2) >> 8), static_cast<uint8_t>(body + 2)});
    all.resize(all.size() + body, 0);
    left -= body;
  }
  return all;
}

// The header tricks, each applied to a whole file.
inline std::vector<JpegTrick> JpegTricks() {
  return {
      {"none", [](std::vector<uint8_t>&) {}, true},
      {"a byte after the start marker", [](std::vector<uint8_t>& j) { InsertBytes(j, 2, {0x00}); }, true},
      {"stray bytes after the start marker",
       [](std::vector<uint8_t>& j) {
         InsertBytes(j, 2, {0x12, 0x34, 0xD8, 0x00, 0xC0});
       },
       true},
      {"stray bytes before the frame header",
       [](std::vector<uint8_t>& j) {
         InsertBytes(j, JpegFrameMarker(j), {0x00, 0x01});
       },
       true},
      {"fill bytes before the frame header",
       [](std::vector<uint8_t>& j) {
         InsertBytes(j, JpegFrameMarker(j), {0xFF, 0xFF, 0xFF, 0xFF});
       },
       true},
      {"segments before the frame header, one holding a decoy frame header",
       [](std::vector<uint8_t>& j) {
         InsertBytes(j, JpegFrameMarker(j),
                     {0xFF, 0xE1, 0x00, 0x0B, 0xFF, 0xC0, 0x00, 0x11, 0x08, 0x00, 0x01, 0x00, 0x01,  // APP1
                      0xFF, 0xEF, 0x00, 0x02,                                                        // APP15
                      0xFF, 0xFE, 0x00, 0x04, 'h',  'i'});  // comment
       },
       true},
      // (A progressive file's frame header is left as it is.)
      {"a baseline frame header marked extended sequential",
       [](std::vector<uint8_t>& j) {
         if (uint8_t& type = j[JpegFrameMarker(j) + 1]; type == 0xC0) type = 0xC1;
       },
       true},
      {"a second frame header",
       [](std::vector<uint8_t>& j) {
         const size_t at = JpegFrameMarker(j);
         const size_t length = 2u + (j[at + 2] << 8 | j[at + 3]);
         std::vector<uint8_t> second(j.begin() + static_cast<std::ptrdiff_t>(at),
                                     j.begin() + static_cast<std::ptrdiff_t>(at + length));
         second[5] = second[6] = second[7] = second[8] = 0x01;
         InsertBytes(j, at + length, second);
       },
       false},
      {"the start marker twice",
       [](std::vector<uint8_t>& j) {
         InsertBytes(j, 2, {0xFF, 0xD8});
       },
       false},
  };
}

// A segment of the given marker holding `data`, put right after the start
// marker (where cameras write their Exif block).
inline void InsertSegment(std::vector<uint8_t>& j, uint8_t marker, const std::vector<uint8_t>& data) {
  const size_t length = data.size() + 2;
  std::vector<uint8_t> segment = {0xFF, marker, static_cast<uint8_t>(length >> 8),
                                  static_cast<uint8_t>(length)};
  segment.insert(segment.end(), data.begin(), data.end());
  InsertBytes(j, 2, segment);
}

// One entry of an Exif image directory.
struct ExifEntry {
  uint16_t tag = 0;
  uint16_t type = 0;  // 3: a 16-bit short, 4: a 32-bit long
  uint32_t count = 0;
  uint32_t value = 0;  // a short stands first in the four bytes of its field
};
inline constexpr uint16_t kExifOrientationTag = 0x0112;
inline constexpr uint16_t kExifShort = 3, kExifLong = 4;

// Exif data as cameras write it into an APP1 segment: the signature, a TIFF
// header of either byte order, and at `directory` (from the TIFF header)
// the first image directory with `entries` and the offset of the next.
inline std::vector<uint8_t> ExifBlock(const std::vector<ExifEntry>& entries, bool big_endian,
                                      uint32_t directory = 8, uint32_t next_directory = 0) {
  std::vector<uint8_t> tiff;
  auto put16 = [&](uint32_t v) {
    const uint8_t hi = static_cast<uint8_t>(v >> 8), lo = static_cast<uint8_t>(v);
    tiff.insert(tiff.end(),
                big_endian ? std::initializer_list<uint8_t>{hi, lo} : std::initializer_list<uint8_t>{lo, hi});
  };
  auto put32 = [&](uint32_t v) {
    put16(big_endian ? v >> 16 : v & 0xFFFF);
    put16(big_endian ? v & 0xFFFF : v >> 16);
  };
  tiff.insert(tiff.end(), big_endian ? std::initializer_list<uint8_t>{'M', 'M'}
                                     : std::initializer_list<uint8_t>{'I', 'I'});
  put16(42);
  put32(directory);
  tiff.resize(std::max<size_t>(tiff.size(), directory), 0);
  put16(static_cast<uint32_t>(entries.size()));
  for (const ExifEntry& e : entries) {
    put16(e.tag);
    put16(e.type);
    put32(e.count);
    if (e.type == kExifShort) {
      put16(e.value);
      put16(0);
    } else {
      put32(e.value);
    }
  }
  put32(next_directory);
  std::vector<uint8_t> block = {'E', 'x', 'i', 'f', 0, 0};
  block.insert(block.end(), tiff.begin(), tiff.end());
  return block;
}

inline std::vector<uint8_t> ExifOrientationBlock(int orientation, bool big_endian = false) {
  return ExifBlock({{kExifOrientationTag, kExifShort, 1, static_cast<uint32_t>(orientation)}}, big_endian);
}

// A grey progressive picture coded arithmetically whose `scans` scans (a
// DC scan, then AC scans) hold no data at all, each still a pass over every
// block, with a restart due every `restart_interval` blocks (0: none); the
// frame header's size is padded out with comments to look as dense as a
// photo's, so that only its scans can refuse it.
inline std::vector<uint8_t> EmptyScansJpeg(int w, int h, int scans, int restart_interval) {
  std::vector<uint8_t> j = {0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x43, 0x00};
  j.insert(j.end(), 64, 1);  // a quantization table
  j.insert(j.end(), {0xFF, 0xCA, 0x00, 0x0B, 0x08, static_cast<uint8_t>(h >> 8), static_cast<uint8_t>(h),
                     static_cast<uint8_t>(w >> 8), static_cast<uint8_t>(w), 0x01, 0x01, 0x11, 0x00});
  if (restart_interval > 0)
    j.insert(j.end(), {0xFF, 0xDD, 0x00, 0x04, static_cast<uint8_t>(restart_interval >> 8),
                       static_cast<uint8_t>(restart_interval)});
  // A byte for each 256 pixels, half of what the least a photo codes.
  const size_t dense = static_cast<size_t>(w) * static_cast<size_t>(h) / 256;
  std::vector<uint8_t> comment = {0xFF, 0xFE, 0x10, 0x02};
  comment.resize(comment.size() + 0x1000, 'x');
  while (j.size() < dense) j.insert(j.end(), comment.begin(), comment.end());
  for (int i = 0; i < scans; ++i) {
    const uint8_t end = i == 0 ? 0 : 63;  // spectral selection: DC first, then the AC coefficients
    j.insert(j.end(),
             {0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, static_cast<uint8_t>(i == 0 ? 0 : 1), end, 0x00});
  }
  j.insert(j.end(), {0xFF, 0xD9});
  return j;
}

// A script that splits the spectrum finely, as jpegtran -scans takes one
// for a colour picture (components 0, 1, 2): 44 scans, the luminance's AC
// coefficients sent in nine bands four times over (three bits at a time,
// then each bit), the colour's whole and refined in two bands. Every
// coefficient ends exact, so the picture decodes as its baseline form.
inline std::vector<jpeg_scan_info> FineSpectrumScript() {
  std::vector<jpeg_scan_info> s;
  const int luma[][2] = {{1, 3}, {4, 8}, {9, 14}, {15, 21}, {22, 29}, {30, 38}, {39, 47}, {48, 55}, {56, 63}};
  s.push_back({3, {0, 1, 2}, 0, 0, 0, 1});
  for (const auto& b : luma) s.push_back({1, {0}, b[0], b[1], 0, 3});
  for (int c = 1; c <= 2; ++c) s.push_back({1, {c}, 1, 63, 0, 1});
  for (int a = 3; a >= 1; --a)
    for (const auto& b : luma) s.push_back({1, {0}, b[0], b[1], a, a - 1});
  s.push_back({3, {0, 1, 2}, 0, 0, 1, 0});
  for (int c = 1; c <= 2; ++c)
    for (const auto& b : {std::pair{1, 14}, {15, 63}}) s.push_back({1, {c}, b.first, b.second, 1, 0});
  return s;
}

// A script as a photo editor saving at quality 100 may take one (as
// jpegtran -scans does) for a colour picture: the DC and each band's top
// bits first (the luminance's AC in five bands), then every component
// refined bit by bit down to bit 0. 19 scans, most of a photo's file its
// Huffman refinements.
inline std::vector<jpeg_scan_info> BitByBitScript() {
  std::vector<jpeg_scan_info> s = {{3, {0, 1, 2}, 0, 0, 0, 2}};
  for (const auto& b : {std::pair{1, 2}, {3, 5}, {6, 9}, {10, 20}, {21, 63}})
    s.push_back({1, {0}, b.first, b.second, 0, 3});
  for (int c = 1; c <= 2; ++c) s.push_back({1, {c}, 1, 63, 0, 3});
  for (int a = 3; a >= 1; --a) {
    if (a >= 2) s.push_back({3, {0, 1, 2}, 0, 0, a - 1, a - 2});  // the DC's bits lag the AC's by one
    for (int c = 0; c <= 2; ++c) s.push_back({1, {c}, 1, 63, a, a - 1});
  }
  return s;
}

// A script whose AC scans carry every coefficient of every block: for each
// component of a colour picture its DC, then all 63 AC coefficients a bit
// at a time from bit `top` (10, the eleventh, is the most libjpeg's encoder
// takes), top + 2 scans a component.
inline std::vector<jpeg_scan_info> EveryBitScript(int top = 10) {
  std::vector<jpeg_scan_info> s;
  for (int c = 0; c < 3; ++c) {
    s.push_back({1, {c}, 0, 0, 0, 0});
    s.push_back({1, {c}, 1, 63, 0, top});
    for (int a = top; a >= 1; --a) s.push_back({1, {c}, 1, 63, a, a - 1});
  }
  return s;
}

// A full-colour picture coded arithmetically by EveryBitScript(top) whose
// blocks are all alike and full of detail (a pixel checkerboard), so that
// every AC coefficient of every block is decoded in every AC scan and its
// decisions take next to no bytes; each component's last scan repeated so
// that it has `scans_a_component` (top + 2 or more), as a file spliced
// together may.
inline std::vector<uint8_t> EveryBitJpeg(int side, int scans_a_component, int top = 10) {
  const std::vector<jpeg_scan_info> script = EveryBitScript(top);
  JpegShape shape{side, side, JpegScans::kBaseline, false, true, 100, 0, true};
  shape.script = script.data();
  shape.script_scans = static_cast<int>(script.size());
  std::vector<uint8_t> j = EncodeTestJpeg(shape, [&](int y, uint8_t* row) {
    for (int x = 0; x < side; ++x) std::memset(row + size_t(x) * 3, ((x + y) & 1) ? 230 : 20, 3);
  });
  const int own = static_cast<int>(script.size()) / 3;
  for (int c = 2; c >= 0; --c) RepeatScan(j, static_cast<size_t>(c * own + own - 1), scans_a_component - own);
  return j;
}

// A picture whose quantized coefficients are set one by one, as libjpeg's
// encoder writes coefficients it is given: `fill(component, bx, by,
// block)` sets each block's 64 (natural order, zero on entry; the blocks
// that pad a component out to whole MCUs included). Quality 100, so each
// coefficient stands for itself. Colour is YCbCr, in full unless
// `halved`; the scans are those of `script` (one sequential scan without).
struct CoefficientShape {
  int width = 0, height = 0;
  int components = 3;  // 1: grey
  bool halved = false;  // colour halved both ways
  bool arithmetic = false;
  int restart_interval = 0;
  const jpeg_scan_info* script = nullptr;
  int script_scans = 0;
};
template <class Fill>
std::vector<uint8_t> CoefficientJpeg(const CoefficientShape& shape, Fill&& fill) {
  MemoryEncoder e(shape.width, shape.height, shape.components, shape.components == 1 ? JCS_GRAYSCALE : JCS_YCbCr);
  jpeg_compress_struct& c = e.c;
  jpeg_set_quality(&c, 100, TRUE);
  if (shape.components == 3 && !shape.halved) c.comp_info[0].h_samp_factor = c.comp_info[0].v_samp_factor = 1;
  c.arith_code = shape.arithmetic ? TRUE : FALSE;
  c.restart_interval = static_cast<unsigned>(shape.restart_interval);
  if (shape.script) {
    c.scan_info = shape.script;
    c.num_scans = shape.script_scans;
  }
  const int h_max = c.comp_info[0].h_samp_factor, v_max = c.comp_info[0].v_samp_factor;
  jvirt_barray_ptr arrays[MAX_COMPONENTS];
  JDIMENSION wide[MAX_COMPONENTS], high[MAX_COMPONENTS];
  for (int i = 0; i < shape.components; ++i) {
    const int h = c.comp_info[i].h_samp_factor, v = c.comp_info[i].v_samp_factor;
    const auto blocks = [](int pixels, int samp, int max, int group) {
      const int own = ((pixels * samp + max - 1) / max + DCTSIZE - 1) / DCTSIZE;
      return static_cast<JDIMENSION>((own + group - 1) / group * group);
    };
    wide[i] = blocks(shape.width, h, h_max, h);
    high[i] = blocks(shape.height, v, v_max, v);
    arrays[i] = c.mem->request_virt_barray(reinterpret_cast<j_common_ptr>(&c), JPOOL_IMAGE, TRUE, wide[i], high[i],
                                           static_cast<JDIMENSION>(v));
  }
  jpeg_write_coefficients(&c, arrays);
  for (int i = 0; i < shape.components; ++i)
    for (JDIMENSION by = 0; by < high[i]; ++by) {
      JBLOCKARRAY row = c.mem->access_virt_barray(reinterpret_cast<j_common_ptr>(&c), arrays[i], by, 1, TRUE);
      for (JDIMENSION bx = 0; bx < wide[i]; ++bx) {
        std::memset(row[0][bx], 0, sizeof(JBLOCK));
        fill(i, int(bx), int(by), row[0][bx]);
      }
    }
  return e.Finish();
}

// The point transform (the low nibble of a scan header's last byte) of
// scan `index` set to `al`, as a writer of its own could code it: the
// coded data of a first pass is the same whatever the shift, so the values
// decoded are those coded, each shifted left by `al` as it is stored.
inline void SetPointTransform(std::vector<uint8_t>& j, size_t index, int al) {
  uint8_t& ah_al = j[JpegScanSpans(j).at(index).data - 1];
  ah_al = static_cast<uint8_t>((ah_al & 0xF0) | al);
}

// `bytes` put into every scan of the file right before its first restart
// marker (a scan without restarts is left as it is).
inline void InsertBeforeFirstRestarts(std::vector<uint8_t>& j, const std::vector<uint8_t>& bytes) {
  const std::vector<JpegSpan> spans = JpegScanSpans(j);
  for (auto s = spans.rbegin(); s != spans.rend(); ++s) {
    for (size_t at = s->data; at + 1 < s->end; ++at)
      if (j[at] == 0xFF && j[at + 1] >= 0xD0 && j[at + 1] <= 0xD7) {
        InsertBytes(j, at, bytes);
        break;
      }
  }
}

// Fills a row of a worksheet page, one byte a pixel: white paper with a
// few lines of a question at the top (dark strokes) and a box for the
// answer below, as a scanner gives a page that is mostly blank.
inline void WorksheetRow(int w, int y, uint8_t* row) {
  const int line = y % 64;
  const bool question = y >= 128 && y < 320 && line >= 24 && line < 40;
  const bool box_edge = y == 400 || y == 401 || y == 1600 || y == 1601;
  const bool box_side = y > 400 && y < 1600;
  for (int x = 0; x < w; ++x) {
    uint8_t v = 255;
    if (question && x >= 128 && x < w / 2 && (x % 11) < 2 && ((x / 11 + y / 64) % 5) != 0) v = 20;
    if ((box_edge && x >= 128 && x < w - 128) || (box_side && (x == 128 || x == w - 129))) v = 40;
    row[x] = v;
  }
}

// A picture stored as CMYK (Adobe's inverted values, as libjpeg writes
// them) or YCCK, whose rows `fill(y, row)` writes four bytes a pixel.
template <class Fill>
std::vector<uint8_t> EncodeCmykJpeg(int w, int h, bool ycck, Fill&& fill) {
  const auto set_up = [&](jpeg_compress_struct& c) {
    jpeg_set_colorspace(&c, ycck ? JCS_YCCK : JCS_CMYK);
    jpeg_set_quality(&c, 90, TRUE);
  };
  return EncodeRows(w, h, 4, JCS_CMYK, set_up, fill);
}

// A JPEG written segment by segment, as a writer of one's own may write
// one: its tables, frame and scan headers as given, each scan's data as
// given (restart markers alone, say). Every component takes quantization
// table 0 of ones and Huffman (or arithmetic) tables 0.
class HandJpeg {
 public:
  HandJpeg& Segment(uint8_t marker, const std::vector<uint8_t>& data) {
    const size_t length = data.size() + 2;
    bytes_.insert(bytes_.end(), {0xFF, marker, static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length)});
    bytes_.insert(bytes_.end(), data.begin(), data.end());
    return *this;
  }
  // The frame header of `type` (FF C1 extended sequential, FF C2
  // progressive, FF C9 / FF CA their arithmetic forms), components 1 to n
  // sampled as `samplings` gives (h << 4 | v), after quantization table 0.
  HandJpeg& Frame(uint8_t type, int w, int h, const std::vector<uint8_t>& samplings) {
    std::vector<uint8_t> table(65, 1);
    table[0] = 0;
    Segment(0xDB, table);
    std::vector<uint8_t> f = {8, static_cast<uint8_t>(h >> 8), static_cast<uint8_t>(h), static_cast<uint8_t>(w >> 8),
                              static_cast<uint8_t>(w), static_cast<uint8_t>(samplings.size())};
    for (size_t i = 0; i < samplings.size(); ++i) f.insert(f.end(), {static_cast<uint8_t>(i + 1), samplings[i], 0});
    Segment(type, f);
    width_ = w;
    height_ = h;
    samplings_ = samplings;
    return *this;
  }
  // Huffman table `table` (0x00: DC 0, 0x10: AC 0) of the one code for
  // `symbol`, `bits` zero bits long (1 to 16).
  HandJpeg& OneCodeTable(uint8_t table, uint8_t symbol, int bits = 1) { return CodeTable(table, {symbol}, bits); }
  // The same with a code for each of `symbols`, all `bits` long: the first
  // all zeros, the next 0...01, and so on.
  HandJpeg& CodeTable(uint8_t table, const std::vector<uint8_t>& symbols, int bits) {
    std::vector<uint8_t> t(17, 0);
    t[0] = table;
    t[static_cast<size_t>(bits)] = static_cast<uint8_t>(symbols.size());
    t.insert(t.end(), symbols.begin(), symbols.end());
    return Segment(0xC4, t);
  }
  HandJpeg& RestartInterval(unsigned mcus) {
    restart_interval_ = mcus;
    return Segment(0xDD, {static_cast<uint8_t>(mcus >> 8), static_cast<uint8_t>(mcus)});
  }
  // A scan header of the components `indices` (from 0), then its data.
  HandJpeg& Scan(const std::vector<int>& indices, int ss, int se, int ah, int al) {
    std::vector<uint8_t> s = {static_cast<uint8_t>(indices.size())};
    for (const int i : indices) s.insert(s.end(), {static_cast<uint8_t>(i + 1), 0x00});
    s.insert(s.end(), {static_cast<uint8_t>(ss), static_cast<uint8_t>(se), static_cast<uint8_t>(ah << 4 | al)});
    Segment(0xDA, s);
    scan_ = indices;
    return *this;
  }
  // The MCUs of the scan just begun.
  uint64_t ScanMcus() const {
    int h_max = 1, v_max = 1;
    for (const uint8_t s : samplings_) {
      h_max = std::max(h_max, s >> 4);
      v_max = std::max(v_max, s & 15);
    }
    const auto up = [](uint64_t v, uint64_t step) { return (v + step - 1) / step; };
    if (scan_.size() == 1) {
      const uint8_t s = samplings_.at(static_cast<size_t>(scan_[0]));
      return up(up(uint64_t(width_) * (s >> 4), uint64_t(h_max)), DCTSIZE) *
             up(up(uint64_t(height_) * (s & 15), uint64_t(v_max)), DCTSIZE);
    }
    return up(uint64_t(width_), uint64_t(h_max) * DCTSIZE) * up(uint64_t(height_), uint64_t(v_max) * DCTSIZE);
  }
  // The scan's data: a restart marker wherever one is due, nothing else.
  HandJpeg& RestartsOnly() {
    const uint64_t restarts = restart_interval_ ? (ScanMcus() - 1) / restart_interval_ : 0;
    for (uint64_t k = 0; k < restarts; ++k) bytes_.insert(bytes_.end(), {0xFF, static_cast<uint8_t>(0xD0 + k % 8)});
    return *this;
  }
  HandJpeg& Bytes(const std::vector<uint8_t>& b) {
    bytes_.insert(bytes_.end(), b.begin(), b.end());
    return *this;
  }
  std::vector<uint8_t> End() {
    bytes_.insert(bytes_.end(), {0xFF, 0xD9});
    return std::move(bytes_);
  }

 private:
  std::vector<uint8_t> bytes_ = {0xFF, 0xD8};
  int width_ = 0, height_ = 0;
  std::vector<uint8_t> samplings_;
  unsigned restart_interval_ = 0;
  std::vector<int> scan_;
};

// A picture whose scans are restart markers alone, one due at every
// `restart_interval` MCUs: at each restart libjpeg decodes the MCU from the
// zero bits (or zero bytes) it puts in place of the data that is not
// there. With Huffman tables whose one code `0` is a DC difference of 0 and
// an AC value of 1 bit (run 0, size 1), each pair of zero bits decodes a
// value, and every block of that MCU is decoded whole from no data; codes
// of more bits (all zeros) make each value cost more to decode. The
// frame is `frame` (FF C1 extended sequential, FF C2 progressive, FF C9 and
// FF CA their arithmetic forms), its components sampled as `samplings`
// gives (h << 4 | v), its scans those of `script` (component indices from 0).
struct RestartsOnlyShape {
  int width = 0, height = 0;
  uint8_t frame = 0xC1;
  std::vector<uint8_t> samplings = {0x11, 0x11, 0x11};
  unsigned restart_interval = 1;
  std::vector<jpeg_scan_info> script;
  uint8_t ac_symbol = 0x01;  // what the AC table's code decodes to
  int code_bits = 1;         // the length of each table's one code
};
inline std::vector<uint8_t> RestartsOnlyJpeg(const RestartsOnlyShape& shape) {
  HandJpeg j;
  j.Frame(shape.frame, shape.width, shape.height, shape.samplings);
  if (shape.frame < 0xC8)
    j.OneCodeTable(0x00, 0x00, shape.code_bits).OneCodeTable(0x10, shape.ac_symbol, shape.code_bits);
  j.RestartInterval(shape.restart_interval);
  for (const jpeg_scan_info& s : shape.script)
    j.Scan(std::vector<int>(s.component_index, s.component_index + s.comps_in_scan), s.Ss, s.Se, s.Ah, s.Al)
        .RestartsOnly();
  return j.End();
}

// The crafted file of that kind that costs the most for its count by the
// older rules: a w x h picture in full colour with each component sampled
// 2 x 2, extended sequential, `scans` scans of its first two components
// (eight blocks an MCU), then one of the third.
inline std::vector<uint8_t> RestartsOnlyJpeg(int w, int h, int scans) {
  RestartsOnlyShape shape;
  shape.width = w;
  shape.height = h;
  shape.samplings = {0x22, 0x22, 0x22};
  shape.script.assign(size_t(scans), {2, {0, 1}, 0, 63, 0, 0});
  shape.script.push_back({1, {2}, 0, 63, 0, 0});
  return RestartsOnlyJpeg(shape);
}

// Fill bytes put into each scan's coded data, as a writer of its own may
// put them: `run` FFs before the FF of each stuffed zero (FF 00 becomes
// FF ... FF 00, which libjpeg reads as the one data byte FF it stands for)
// when `before_stuffing`, and before each restart marker and the marker
// that ends the scan's data when `before_markers`. The picture is the
// file's without them.
inline std::vector<uint8_t> WithFillBytes(const std::vector<uint8_t>& j, size_t run, bool before_stuffing,
                                          bool before_markers) {
  std::vector<uint8_t> out;
  size_t copied = 0;
  const auto fill_before = [&](size_t at) {
    out.insert(out.end(), j.begin() + static_cast<std::ptrdiff_t>(copied), j.begin() + static_cast<std::ptrdiff_t>(at));
    out.insert(out.end(), run, 0xFF);
    copied = at;
  };
  for (const JpegSpan& s : JpegScanSpans(j)) {
    for (size_t at = s.data; at + 1 < s.end; ++at)
      if (j[at] == 0xFF) {
        if (j[at + 1] == 0x00 ? before_stuffing : before_markers) fill_before(at);
        ++at;
      }
    if (before_markers) fill_before(s.end);
  }
  out.insert(out.end(), j.begin() + static_cast<std::ptrdiff_t>(copied), j.end());
  return out;
}

// A sequential Huffman picture whose first block in every MCU codes a data
// byte FF: w x h in colour, the first two components sampled 2 x 2 and the
// third 1 x 1, `scans` scans of the first two (eight blocks an MCU), then
// one of the third (a block an MCU), no restart interval. Every code is 16 bits long.
// Each table's first code, all zeros, is what zero bits decode to: a DC
// difference of none, and an AC value of 15 bits after no zeros, the
// costliest to decode from no data (63 a block, a bit of each code at a
// time). The data takes the second codes: DC differences of 8 bits, +255
// (its value the byte FF) in the first block and back in the second, then
// the end of each block; the other blocks' differences are 0. With a fill
// byte before each stuffed zero (WithFillBytes) it is the file
// libjpeg-turbo's fast path decodes each MCU of from zero bits, then again.
inline std::vector<uint8_t> FfInEveryMcuJpeg(int w, int h, int scans) {
  HandJpeg j;
  j.Frame(0xC1, w, h, {0x22, 0x22, 0x11}).CodeTable(0x00, {0x00, 0x08}, 16).CodeTable(0x10, {0x0F, 0x00}, 16);
  // DC code 1 and the byte FF (+255), stuffed; DC code 1 and 00 (-255);
  // DC code 0 (no difference); each then the AC table's code 1, the end
  // of the block.
  const std::vector<uint8_t> up = {0x00, 0x01, 0xFF, 0x00, 0x00, 0x01}, down = {0x00, 0x01, 0x00, 0x00, 0x01},
                             same = {0x00, 0x00, 0x00, 0x01};
  std::vector<uint8_t> mcu = up;
  mcu.insert(mcu.end(), down.begin(), down.end());
  for (int k = 0; k < 6; ++k) mcu.insert(mcu.end(), same.begin(), same.end());
  std::vector<uint8_t> pair = up;
  pair.insert(pair.end(), down.begin(), down.end());
  for (int s = 0; s < scans; ++s) j.Scan({0, 1}, 0, 63, 0, 0).Bytes(RepeatedBytes(mcu, j.ScanMcus() * mcu.size()));
  j.Scan({2}, 0, 63, 0, 0);
  const uint64_t blocks = j.ScanMcus();
  std::vector<uint8_t> third = RepeatedBytes(pair, blocks / 2 * pair.size());
  if (blocks % 2) third.insert(third.end(), up.begin(), up.end());
  return j.Bytes(third).End();
}

// A picture as libjpeg decodes it on its own (its own memory for the
// coefficients, nothing turned): rows of blue, green, red, top first.
struct PlainDecode {
  int width = 0, height = 0;
  std::vector<uint8_t> rows;  // 3 * width bytes a row
};
// (With `cmyk`, rows of the stored CMYK values, four bytes a pixel.)
inline PlainDecode LibjpegDecode(const std::vector<uint8_t>& j, bool cmyk = false) {
  jpeg_decompress_struct c;
  jpeg_error_mgr err;
  c.err = jpeg_std_error(&err);
  err.emit_message = [](j_common_ptr, int) {};
  jpeg_create_decompress(&c);
  jpeg_mem_src(&c, j.data(), static_cast<unsigned long>(j.size()));
  jpeg_read_header(&c, TRUE);
  c.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGR;
  const size_t channels = cmyk ? 4 : 3;
  jpeg_start_decompress(&c);
  PlainDecode out{static_cast<int>(c.output_width), static_cast<int>(c.output_height), {}};
  out.rows.resize(size_t{c.output_width} * channels * c.output_height);
  while (c.output_scanline < c.output_height) {
    JSAMPROW row[1] = {out.rows.data() + size_t{c.output_scanline} * c.output_width * channels};
    jpeg_read_scanlines(&c, row, 1);
  }
  jpeg_finish_decompress(&c);
  jpeg_destroy_decompress(&c);
  return out;
}

// Whether a decode holds the very pixels libjpeg gives on its own.
inline bool SameAsLibjpeg(const Bitmap& b, const PlainDecode& plain) {
  if (b.Width() != plain.width || b.Height() != plain.height || b.PixelFormat() != 24) return false;
  const size_t row = size_t(plain.width) * 3;
  for (int y = 0; y < plain.height; ++y)
    if (std::memcmp(b.ScanLine(y), plain.rows.data() + row * size_t(y), row) != 0) return false;
  return true;
}

}  // namespace gfx
