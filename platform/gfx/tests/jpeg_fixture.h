#pragma once
// JPEG files made by code for tests: honest baseline or progressive files,
// and the header tricks a file may play on whatever weighs it before it is
// decoded (bytes the decoder passes over, segments before the frame header,
// a frame header of another type or a second one).
#include <jpeglib.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace gfx {

// A w x h picture of soft colour ramps, baseline or progressive.
inline std::vector<uint8_t> TestJpeg(int w, int h, bool progressive = false) {
  jpeg_compress_struct c;
  jpeg_error_mgr err;
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &buffer, &size);
  c.image_width = static_cast<JDIMENSION>(w);
  c.image_height = static_cast<JDIMENSION>(h);
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 80, TRUE);
  if (progressive) jpeg_simple_progression(&c);
  jpeg_start_compress(&c, TRUE);
  std::vector<uint8_t> row(static_cast<size_t>(w) * 3);
  while (c.next_scanline < c.image_height) {
    const int y = static_cast<int>(c.next_scanline);
    for (int x = 0; x < w; ++x) {
      row[3 * x] = static_cast<uint8_t>(x * 4);
      row[3 * x + 1] = static_cast<uint8_t>(y * 4);
      row[3 * x + 2] = static_cast<uint8_t>(128);
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&c, rows, 1);
  }
  jpeg_finish_compress(&c);
  std::vector<uint8_t> out(buffer, buffer + size);
  jpeg_destroy_compress(&c);
  std::free(buffer);
  return out;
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

struct JpegTrick {
  const char* what;
  void (*apply)(std::vector<uint8_t>&);
  bool decodes;  // whether libjpeg still decodes an honest file so changed
};

inline void InsertBytes(std::vector<uint8_t>& j, size_t at, const std::vector<uint8_t>& bytes) {
  j.insert(j.begin() + static_cast<std::ptrdiff_t>(at), bytes.begin(), bytes.end());
}

// The header tricks, each applied to a whole file.
inline std::vector<JpegTrick> JpegTricks() {
  return {
      {"none", [](std::vector<uint8_t>&) {}, true},
      {"a byte after the start marker", [](std::vector<uint8_t>& j) { InsertBytes(j, 2, {0x00}); }, true},
      {"stray bytes after the start marker",
       [](std::vector<uint8_t>& j) { InsertBytes(j, 2, {0x12, 0x34, 0xD8, 0x00, 0xC0}); }, true},
      {"stray bytes before the frame header",
       [](std::vector<uint8_t>& j) { InsertBytes(j, JpegFrameMarker(j), {0x00, 0x01}); }, true},
      {"fill bytes before the frame header",
       [](std::vector<uint8_t>& j) { InsertBytes(j, JpegFrameMarker(j), {0xFF, 0xFF, 0xFF, 0xFF}); }, true},
      {"segments before the frame header, one holding a decoy frame header",
       [](std::vector<uint8_t>& j) {
         InsertBytes(j, JpegFrameMarker(j),
                     {0xFF, 0xE1, 0x00, 0x0B, 0xFF, 0xC0, 0x00, 0x11, 0x08, 0x00, 0x01, 0x00, 0x01,  // APP1
                      0xFF, 0xEF, 0x00, 0x02,                                                         // APP15
                      0xFF, 0xFE, 0x00, 0x04, 'h', 'i'});                                             // comment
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
      {"the start marker twice", [](std::vector<uint8_t>& j) { InsertBytes(j, 2, {0xFF, 0xD8}); }, false},
  };
}

}  // namespace gfx
