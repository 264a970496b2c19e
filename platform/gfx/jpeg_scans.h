#pragma once
// What a JPEG's scans cost, weighed from the scan headers before any scan
// is decoded, and counted again scan by scan as the decoder reaches them:
// the weights picture.h gives for a scan's passes over its blocks, held to
// both bounds (the passes a picture's coefficients may take, and the work
// the whole decode may take, see jpeg_decode_bound.h). Internal to the
// JPEG decoder.
#include <cstddef>
#include <cstdio>
// (jpeglib.h needs size_t and FILE declared before it.)
#include <jpeglib.h>

#include <cstdint>
#include <span>

#include "platform/gfx/picture.h"

namespace gfx::jpeg {

// The scans counted so far, in the order they come, and the work counted
// with them. The header weighing and the decoding each keep a tally of
// their own (the first reads only headers, the second also counts what
// the decoder did with the data), both held to the same bounds.
struct ScanTally {
  int scans = 0;
  uint64_t passes = 0;          // the scans' passes over their blocks, in coefficients
  uint64_t passes_allowed = 0;  // JpegPassesAllowed
  uint64_t work = 0;            // the passes and what decoding the data took besides
  uint64_t work_allowed = 0;    // JpegWorkAllowed
  uint64_t bytes = 0;           // the decoder takes from the first scan's data on, counted by WeighScans
  // The bytes outside coded data libjpeg's marker reading took one at a
  // time before the first scan (HeaderBytesRead's), which WeighScans' count
  // goes on from.
  uint64_t outside_data = 0;
  // The reason the scan just begun refuses the file, if it does: its
  // passes cost `size.blocks` blocks' visits besides.
  [[nodiscard]] JpegFailure CountScan(uint64_t scan_passes, uint64_t scan_blocks);
  // The reason `effort` more of decoding refuses the file, if it does.
  [[nodiscard]] JpegFailure CountEffort(uint64_t effort);
};

// How many MCUs a scan of `count` components (`comps`) goes over, and how
// many blocks: a scan of one component goes over that component's own
// blocks, one of several over whole MCUs.
struct ScanSize {
  uint64_t mcus = 0;
  uint64_t blocks = 0;
};
ScanSize SizeOfScan(const jpeg_decompress_struct* cinfo, const jpeg_component_info* const* comps, int count);

// What one scan's passes cost by the weights picture.h gives: each block
// decodes the scan's spectral band (a sequential scan all 64, whatever its
// header says) and its visit, each restart besides.
uint64_t ScanPasses(const jpeg_decompress_struct* cinfo, const jpeg_component_info* const* comps, int count,
                    int ss, int se, unsigned restart_interval);

// The bounds for the picture whose frame header `cinfo` holds.
uint64_t JpegPassesAllowed(const jpeg_decompress_struct* cinfo);
uint64_t JpegWorkAllowed(const jpeg_decompress_struct* cinfo);

// The bytes libjpeg's header reading takes one at a time in the file `b`,
// from its start marker to its first scan's header: what lies between
// segments (stray bytes, fill bytes, FF 00), every marker whether a segment
// follows it or not, and the segments it reads (tables, the frame header);
// of a segment it passes over (an APPn or comment segment: a camera's
// metadata) only the length and what it looks at. Found without libjpeg,
// at the speed of a search for FF; the count stops soon after it passes
// `most`.
uint64_t HeaderBytesRead(std::span<const uint8_t> b, uint64_t most);

// The most bytes outside coded data libjpeg's marker reading may take one
// at a time in a file, before its first scan and after it together: what
// the smallest picture's decode may take passing them over (8 MB). Honest
// files hold kilobytes there (tables, and between a progressive file's
// scans the tables of the next); a marker of two bytes costs the marker
// reader more than coded data of its length costs to decode, and a picture
// header is read several times before it is decoded.
inline constexpr uint64_t kMaxJpegOutsideDataBytes = kMinJpegWorkAllowed / kJpegPassedByteWork;

// The scans of the file `b` weighed from their headers, once libjpeg's
// header reading has read the frame and the first scan's header and
// stopped at `pos`, just past it: that scan, then each scan header the
// decoder reaches after it, found as libjpeg reads markers (see the .cpp),
// up to the end of the picture, a marker or segment the decoder refuses,
// or the first scan that passes a bound; and with them every byte the
// decoder takes on the way (coded data, and what it passes over after
// restart markers and between scans; of a segment it skips, what
// HeaderBytesRead counts of one), at kJpegPassedByteWork, counted in
// `tally.bytes` too. What of them lies outside coded data (the markers and
// segments between scans and up to the end marker, what lies between
// them, markers a restart's resynchronization passes over) is held, with
// `tally.outside_data`, to kMaxJpegOutsideDataBytes, the walk stopping
// once it passes. Gives the reason the scans refuse the file,
// kNone when those read are within the bounds.
JpegFailure WeighScans(const jpeg_decompress_struct* cinfo, std::span<const uint8_t> b, size_t pos,
                       ScanTally& tally);

}  // namespace gfx::jpeg
