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
// both. So while the fast path may be taken (the MCUs of a sequential
// Huffman scan with no restart interval, up to its last) the file is handed
// over in pieces, each ending where a run of fill bytes (an FF followed by
// FF) begins: the fast path never reaches the end of a piece, and so never
// meets a run; the slow path reads across pieces as it reads across a
// file's buffers, and takes each run as libjpeg means it. Everywhere else
// (arithmetic and progressive scans, scans with restarts, and what the
// decoder passes over after a scan's last MCU) the fast path is never
// taken, and the rest of the file is handed over whole: each piece costs a
// call and a search, which bytes passed over one at a time, three to a
// run, would pay again and again. The bytes are the file's, in its order,
// never copied: what libjpeg reads is what the file holds, decoded as its
// slow path decodes it. Internal to the JPEG decoder.
#include <cstddef>
#include <cstdio>
// (jpeglib.h needs size_t and FILE declared before it.)
#include <jpeglib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>

namespace gfx::jpeg {

// Where the first FF from `from` on lies, before `end`, or `end`. An FF
// right at `from` (the next of a run of FF 00 or FF FF 00, which a file may
// hold by the hundred million) is taken without a search.
inline size_t NextFf(std::span<const uint8_t> b, size_t from, size_t end) {
  if (from >= end || b[from] == 0xFF) return std::min(from, end);
  const void* ff = std::memchr(b.data() + from, 0xFF, end - from);
  return ff ? static_cast<size_t>(static_cast<const uint8_t*>(ff) - b.data()) : end;
}

struct FileSource {
  jpeg_source_mgr pub;  // first, so that cinfo->src leads here
  std::span<const uint8_t> bytes;
  size_t end = 0;          // where the piece in libjpeg's hands ends
  bool in_pieces = false;  // while the fast path may be taken
  bool at_end = false;     // the bytes all taken: an end marker in hand
  bool ran_out = false;    // the decoder asked for more once they were
  bool marker_handed = false;  // and was handed the end marker
  // It asked again, having taken the end marker as a segment's bytes: the
  // file ends inside a segment it reads (tables, a scan's header).
  bool ended_in_segment = false;
  // The last search for a run of fill bytes: from where it began to the
  // run it found, or to where it stopped looking.
  size_t searched_from = 0;
  size_t run = 0;
  uint64_t handed = 0;  // the times libjpeg asked for more
  // While an arithmetic scan's MCUs are decoded, past the bytes a zero byte
  // is handed at each ask, up to kMostZerosHanded, in place of the end
  // marker: the zeros the decoder would feed itself once it met a marker
  // (so the picture is the same), now counted (ZerosHanded).
  bool hand_zeros = false;
  uint64_t zeros = 0;
};

// The zero bytes an arithmetic scan's decoding takes past a whole file's
// data (one lacking only its end marker) by the end of its last MCU: the
// decoder reads two bytes ahead of the decisions it makes, and its data is
// then read whole. An encoder leaves out the zero bytes its data ends with
// (of the flush of its register, and any just before), which the decoder
// takes as the zeros it feeds itself past the data, so a whole file may
// take more (of libjpeg's arithmetic photos, sequential, with restarts and
// progressive, about 1 in 25 a third; flat pictures up to eight); a file
// missing a byte of its data takes a byte more than its whole file did,
// or, the rest decoded from zeros, as many more as that takes. Past this
// count a file is taken to be cut. One whose rest decodes from no more
// zeros than this (about 1 in 6 of those photos that lost only their last
// data byte), though its data is not all there, cannot be told from a
// whole file by its bytes, and neither can a whole one that takes more.
inline constexpr uint64_t kZerosOfAWholeScan = 2;

// The most zero bytes handed in place of data; then the end marker, and
// the decoder feeds itself zeros (the same), uncounted.
inline constexpr uint64_t kMostZerosHanded = 64;

// `cinfo` reads `bytes` through `source`, whole.
void ReadFrom(j_decompress_ptr cinfo, FileSource* source, std::span<const uint8_t> bytes);

// Once a scan's header is read, before any of its data is decoded (the
// first's once the header is read): in pieces from here if the fast path
// may decode its MCUs, else whole.
void BeginScanData(j_decompress_ptr cinfo);

// The scan's last MCU decoded: what the decoder reads on to the next marker
// is handed over whole.
void EndScanData(j_decompress_ptr cinfo);

// Whether libjpeg asked for more once the bytes were all taken (and was
// handed an end marker in their place).
bool RanOut(j_decompress_ptr cinfo);

// Whether the file ended inside a segment (FileSource::ended_in_segment).
bool EndedInSegment(j_decompress_ptr cinfo);

// The zero bytes handed past the file's end in place of an arithmetic
// scan's data (FileSource::hand_zeros), since its data began.
uint64_t ZerosHanded(j_decompress_ptr cinfo);

// The bytes of the file libjpeg has not taken yet (those in its hands
// included; at the end, the end marker it is handed in place of more).
size_t BytesLeft(j_decompress_ptr cinfo);

}  // namespace gfx::jpeg
