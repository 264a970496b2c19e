#pragma once
// What decoding a JPEG takes, counted as libjpeg does it and held to the
// picture's bounds (jpeg_scans.h): each scan's passes as it begins, and
// what each MCU's data took besides, read from the coefficients the MCU
// decoded and the bytes it read (and from the scan's Huffman tables, for
// an MCU decoded from no data). A scan header or an MCU past a bound ends
// the decode there. Deterministic: the same file is refused at the same
// MCU on any machine. Internal to the JPEG decoder.
#include <cstddef>
#include <cstdio>
// (jpeglib.h needs size_t and FILE declared before it.)
#include <jpeglib.h>

#include <cstdint>

#include "platform/gfx/jpeg_scans.h"

namespace gfx::jpeg {

// libjpeg's entropy decoder as it stands behind cinfo->entropy, a layout
// fixed since libjpeg 6b: the coefficient controller calls decode_mcu for
// each MCU of a scan, after start_pass has begun the scan (and chosen the
// decode_mcu for its kind).
struct EntropyDecoder {
  void (*start_pass)(j_decompress_ptr cinfo);
  boolean (*decode_mcu)(j_decompress_ptr cinfo, JBLOCKROW* mcu);
  boolean insufficient_data;
};

// The count of one decode. Made the decoder's progress manager by
// WatchDecoding, which is how libjpeg's callbacks find it again.
struct DecodeBound {
  jpeg_progress_mgr progress;  // first, so that cinfo->progress leads here
  ScanTally tally;             // its bounds set by whoever starts the decode
  // Ends the decode with the reason the bound gives, as libjpeg's own
  // errors end it: never returns.
  void (*refuse)(j_common_ptr cinfo, JpegFailure reason) = nullptr;

  // The entropy decoder's own functions, called from the ones put in
  // their place once the decoder has made it.
  EntropyDecoder* entropy = nullptr;
  void (*start_pass)(j_decompress_ptr) = nullptr;
  boolean (*decode_mcu)(j_decompress_ptr, JBLOCKROW*) = nullptr;

  // The scan being decoded.
  enum class Kind { kSequential, kDcFirst, kDcRefine, kAcFirst, kAcRefine } kind = Kind::kSequential;
  bool arithmetic = false;
  int band_start = 0, band_end = 63;  // zigzag positions
  // The bits a block of each of the scan's components takes decoded from
  // zero bits alone (Huffman coding), by its tables.
  uint64_t zero_bits[MAX_COMPS_IN_SCAN] = {};
  int point_shift = 0;                // Al of a first scan, undone while the MCU is decoded
  unsigned restarts_to_go = 0;        // as the entropy decoder counts them
  uint64_t mcus_left = 0;             // of the scan, to its last
  // An MCU was decoded with its data past the file's end (CutShort).
  bool data_cut = false;
  // The components a scan has begun (for a progressive file, a DC scan).
  bool component_begun[MAX_COMPONENTS] = {};
  // The bytes the source had left when they were last counted: what an
  // MCU takes is weighed as its data; what the decoder takes between MCUs
  // (markers, segments, bytes it passes over between scans) was counted
  // with the file's bytes before decoding began.
  size_t bytes_left = 0;
  // The DC value each component's last block decoded, as a DC scan's
  // differences are taken from (0 at a scan's start and at each restart).
  int last_dc[MAX_COMPONENTS] = {};
  // The coefficients of the MCU's blocks before the MCU, where the point
  // shift is undone.
  JBLOCK kept[D_MAX_BLOCKS_IN_MCU];
};

// Counts `cinfo`'s decoding in `bound` from now on. Call before
// jpeg_start_decompress; `cinfo` reads its file through a FileSource
// (jpeg_source.h), which tells how far it has read across the pieces it
// hands over, and is told where each scan's data begins and where its last
// MCU ends.
void WatchDecoding(j_decompress_ptr cinfo, DecodeBound* bound);

// Whether the file `bound` watched the decoding of was cut before its
// picture was all in: an MCU's data, or a segment, ran past its end (an
// arithmetic scan's decoding took more zeros past it than a whole file's
// takes, kZerosOfAWholeScan), or it ended before every component had a
// scan. The decoder meeting the end is no sign of that by itself: it reads
// on to the end marker after the last MCU, and Huffman decoding fills its
// bits several bytes ahead, arithmetic decoding two, so a file lacking only
// its end marker meets the end too, its picture whole. A file
// cut between a progressive file's scans cannot be told from one whose
// scans all came: its picture is drawn whole, if coarser.
bool CutShort(j_decompress_ptr cinfo, const DecodeBound& bound);

}  // namespace gfx::jpeg
