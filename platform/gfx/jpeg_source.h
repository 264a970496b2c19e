#pragma once
// The file's bytes as libjpeg is handed them. libjpeg-turbo decodes an MCU
// of sequential Huffman data on a fast path when the bytes in hand reach
// far past it (512 a block of the MCU, and no restart interval), a path
// that takes every FF not followed by 00 for a marker: at fill bytes
// before a stuffed zero (FF FF 00, which its slow path reads as the one
// data byte FF they stand for) it decodes the rest of the MCU from zero
// bits, gives up, and decodes the MCU again on the slow path, the values
// of the first decode left wherever the second writes none. Fill bytes in
// every MCU would have every MCU decoded twice and the picture made of
// both. So from the first scan's data on the file is handed over in
// pieces, each ending where a run of fill bytes (an FF followed by FF)
// begins: the fast path never reaches the end of a piece, and so never
// meets a run; the slow path reads across pieces as it reads across a
// file's buffers, and takes each run as libjpeg means it. The bytes are
// the file's, in its order, never copied: what libjpeg reads is what the
// file holds, decoded as its slow path decodes it. Internal to the JPEG
// decoder.
#include <cstddef>
#include <cstdio>
// (jpeglib.h needs size_t and FILE declared before it.)
#include <jpeglib.h>

#include <cstdint>
#include <span>

namespace gfx::jpeg {

struct FileSource {
  jpeg_source_mgr pub;  // first, so that cinfo->src leads here
  std::span<const uint8_t> bytes;
  size_t end = 0;          // where the piece in libjpeg's hands ends
  bool in_pieces = false;  // from the first scan's data on
  bool at_end = false;     // the bytes all taken: an end marker in hand
  // The last search for a run of fill bytes: from where it began to the
  // run it found, or to where it stopped looking.
  size_t searched_from = 0;
  size_t run = 0;
};

// `cinfo` reads `bytes` through `source`, whole until HandInPieces.
void ReadFrom(j_decompress_ptr cinfo, FileSource* source, std::span<const uint8_t> bytes);

// Once the header is read (the first scan's header taken): the rest in
// pieces, each ending where a run of fill bytes begins.
void HandInPieces(j_decompress_ptr cinfo);

// The bytes of the file libjpeg has not taken yet (those in its hands
// included; at the end, the end marker it is handed in place of more).
size_t BytesLeft(j_decompress_ptr cinfo);

}  // namespace gfx::jpeg
