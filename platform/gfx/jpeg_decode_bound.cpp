#include "platform/gfx/jpeg_decode_bound.h"

#include "platform/gfx/jpeg_source.h"

// (after jpeglib.h: libjpeg's message codes)
#include <jerror.h>

#include <algorithm>
#include <bit>
#include <cstring>

namespace gfx::jpeg {

namespace {

DecodeBound* BoundOf(j_decompress_ptr cinfo) { return reinterpret_cast<DecodeBound*>(cinfo->progress); }

// The natural place in a block of each zigzag position.
constexpr int kNatural[DCTSIZE2] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                                    12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                                    35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                                    58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

// What the arithmetic decoder decides for a nonzero value it decodes, at
// most: its sign, then its magnitude's category (a decision for each bit
// of the magnitude and one to stop) and the bits below the top one. With adaptive probabilities a decision
// that goes the expected way takes next to none of the file, so neither
// the file's length nor a count of coefficients bounds these: a
// magnitude of 15 bits takes some 30 decisions, each costing more than a
// coefficient's visit.
uint64_t NonzeroDecisions(int value) {
  return 1 + 2 * uint64_t(std::bit_width(static_cast<unsigned>(value < 0 ? -value : value)));
}

// A DC difference: whether it is zero, then the value. Each of a DC's
// decisions is counted twice: each block's is taken in a context chosen by
// the last difference, and the largest differences cost about twice what
// the largest AC values do, decision for decision.
uint64_t DcDecisions(int difference) { return 2 * (difference == 0 ? 1 : 1 + NonzeroDecisions(difference)); }

// The last zigzag position from `start` to `end` that holds a nonzero
// coefficient, start - 1 when none does.
int LastNonzero(const JCOEF* block, int start, int end) {
  int k = end;
  while (k >= start && block[kNatural[k]] == 0) --k;
  return k;
}

// The AC band from `start` to `end` of a first pass (or of a sequential
// scan): a decision whether each position up to the last nonzero one is
// zero, an end-of-band decision before each nonzero value and at the end,
// and each nonzero value.
uint64_t AcFirstDecisions(const JCOEF* block, int start, int end) {
  const int last = LastNonzero(block, start, end);
  uint64_t decisions = uint64_t(last - start + 1) + 1;
  for (int k = start; k <= last; ++k)
    if (const int v = block[kNatural[k]]; v != 0) decisions += 1 + NonzeroDecisions(v);
  return decisions;
}

// A refinement of the band by the bit `bit` (1 << Al): a decision at each
// position up to the last nonzero one (a value's correction bit, or
// whether a zero becomes nonzero), and for each value made nonzero, which
// is then +-bit, its sign and the end-of-band decision before it; and the
// end of the band. (A value refined before is larger than `bit`.)
uint64_t AcRefineDecisions(const JCOEF* block, int start, int end, int bit) {
  const int last = LastNonzero(block, start, end);
  uint64_t decisions = uint64_t(last - start + 1) + 1;
  for (int k = start; k <= last; ++k)
    if (const int v = block[kNatural[k]]; v == bit || v == -bit) decisions += 2;
  return decisions;
}

// The positions libjpeg's arithmetic refinement looks at before it
// decodes a block: it finds the last coefficient made nonzero by earlier
// scans by looking from the band's end down to the first AC place,
// whatever the band's start, so an empty block costs the band's end in
// loads even for a band of one position.
uint64_t RefineSearch(const JCOEF* block, int end) {
  int k = end;
  while (k > 0 && block[kNatural[k]] == 0) --k;
  return uint64_t(end - k);
}

// A first pass's values are stored shifted left by its point transform,
// cut to 16 bits, which can hide a magnitude's top bits, and so its cost:
// while the MCU is decoded the shift is taken away (the decoder reads it
// at every value it stores) and put back after, where libjpeg would have
// put it, so the values read are the ones decoded.
JCOEF Shifted(JCOEF v, int shift) {
  return static_cast<JCOEF>(static_cast<unsigned>(static_cast<int>(v)) << shift);
}

using Kind = DecodeBound::Kind;

int ComponentOf(j_decompress_ptr cinfo, int block) {
  return cinfo->cur_comp_info[cinfo->MCU_membership[block]]->component_index;
}

// The band of each block of the MCU is kept and cleared, so that what the
// decoder writes (it writes only nonzero values of an AC band, and the
// value of every DC it decodes) can be told from what it left.
void KeepBands(j_decompress_ptr cinfo, DecodeBound* b, JBLOCKROW* mcu) {
  for (int i = 0; i < cinfo->blocks_in_MCU; ++i) {
    JCOEF* block = mcu[i][0];
    for (int k = b->band_start; k <= b->band_end; ++k) {
      b->kept[i][kNatural[k]] = block[kNatural[k]];
      if (b->kind == Kind::kAcFirst) block[kNatural[k]] = 0;
    }
  }
}

// After the MCU: the values decoded are shifted as libjpeg shifts them,
// and what the decoder left is put back. A DC the decoder left (the rest of
// an MCU after a bad arithmetic code) cannot be told from one decoded as
// the same value, so only a changed DC is taken as decoded: a damaged
// file's pixels may then differ from libjpeg's own, never an intact one's.
void ShiftBands(j_decompress_ptr cinfo, DecodeBound* b, JBLOCKROW* mcu, bool bad_code) {
  for (int i = 0; i < cinfo->blocks_in_MCU; ++i) {
    JCOEF* block = mcu[i][0];
    for (int k = b->band_start; k <= b->band_end; ++k) {
      JCOEF& v = block[kNatural[k]];
      const JCOEF kept = b->kept[i][kNatural[k]];
      const bool decoded = b->kind == Kind::kAcFirst ? v != 0 : !bad_code || v != kept;
      v = decoded ? Shifted(v, b->point_shift) : kept;
    }
  }
}

// The decisions the MCU's values took, by the kind of scan.
uint64_t McuDecisions(j_decompress_ptr cinfo, DecodeBound* b, JBLOCKROW* mcu) {
  uint64_t decisions = 0;
  for (int i = 0; i < cinfo->blocks_in_MCU; ++i) {
    const JCOEF* block = mcu[i][0];
    switch (b->kind) {
      case Kind::kSequential:
      case Kind::kDcFirst: {
        int& last = b->last_dc[ComponentOf(cinfo, i)];
        decisions += DcDecisions(block[0] - last);
        last = block[0];
        if (b->kind == Kind::kSequential) decisions += AcFirstDecisions(block, 1, DCTSIZE2 - 1);
        break;
      }
      case Kind::kDcRefine:
        decisions += 1;
        break;
      case Kind::kAcFirst:
        decisions += AcFirstDecisions(block, b->band_start, b->band_end);
        break;
      case Kind::kAcRefine:
        decisions += AcRefineDecisions(block, b->band_start, b->band_end, 1 << cinfo->Al);
        break;
    }
  }
  return decisions;
}

// The code a Huffman table gives for zero bits: a canonical table's first
// code, all zeros, of its shortest length. A table of no codes makes the
// decoder read 17 bits before it gives up on the code.
struct ZeroCode {
  int bits = 17;
  int symbol = 0;
};
ZeroCode ZeroCodeOf(const JHUFF_TBL* table) {
  if (table)
    for (int length = 1; length <= 16; ++length)
      if (table->bits[length]) return {length, table->huffval[0]};
  return {};
}

// The bits a Huffman-coded block takes decoded from zero bits alone, as
// libjpeg decodes it once its data has run out before a marker: every code
// is the zero code, every value's bits are zeros. `dc` is the DC table's
// zero code in a scan that decodes the DC (a refinement of the DC takes a
// bit); `ac` the AC table's in a scan that decodes the band `start` to
// `end`: each code decodes a value of its size after its run of zeros (a
// refinement: a sign, and a correction bit for each coefficient already
// nonzero that it passes, so at most a code and a bit a position), sixteen
// zeros (run 15 of size 0), or ends the block (a progressive scan's ends a
// run of blocks, read in its run's bits).
uint64_t ZeroBitsOfBlock(Kind kind, ZeroCode dc, ZeroCode ac, int start, int end) {
  switch (kind) {
    case Kind::kDcFirst:
      return uint64_t(dc.bits + dc.symbol);
    case Kind::kDcRefine:
      return 1;
    case Kind::kSequential:
    case Kind::kAcFirst:
    case Kind::kAcRefine:
      break;
  }
  const int run = ac.symbol >> 4, size = ac.symbol & 15;
  const uint64_t band = uint64_t(end - start) + 1;
  const bool ends_block = size == 0 && run != 15;
  const bool progressive = kind != Kind::kSequential;
  uint64_t bits = 0;
  if (kind == Kind::kAcRefine) {
    bits = ends_block ? uint64_t(ac.bits + run) + band : band * uint64_t(ac.bits + 1);
  } else if (ends_block) {
    bits = uint64_t(ac.bits + (progressive ? run : 0));
  } else {
    const int step = size ? run + 1 : 16;
    bits = (uint64_t(end - start) / uint64_t(step) + 1) * uint64_t(ac.bits + size);
  }
  return kind == Kind::kSequential ? bits + uint64_t(dc.bits + dc.symbol) : bits;
}

// What decoding each component of the scan from zero bits takes a block,
// by its tables, for the MCUs the Huffman decoder runs out of data in.
void WeighZeroBits(j_decompress_ptr cinfo, DecodeBound* b) {
  for (int i = 0; i < cinfo->comps_in_scan; ++i) {
    const jpeg_component_info* c = cinfo->cur_comp_info[i];
    const ZeroCode dc = ZeroCodeOf(cinfo->dc_huff_tbl_ptrs[c->dc_tbl_no]);
    const ZeroCode ac = ZeroCodeOf(cinfo->ac_huff_tbl_ptrs[c->ac_tbl_no]);
    b->zero_bits[i] = ZeroBitsOfBlock(b->kind, dc, ac, std::max(b->band_start, 1), b->band_end);
  }
}

// An MCU decoded from zero bits, its blocks from their band's start (an
// MCU the data ran out in partway is counted whole besides the bytes it
// read), weighed as the bytes those bits would fill.
uint64_t ZeroBitsWork(j_decompress_ptr cinfo, const DecodeBound* b) {
  uint64_t bits = 0;
  for (int i = 0; i < cinfo->blocks_in_MCU; ++i) bits += b->zero_bits[cinfo->MCU_membership[i]];
  return (bits * kJpegByteWork + 7) / 8;
}

// The bytes taken from the source since they were last counted.
uint64_t TakenBytes(j_decompress_ptr cinfo, DecodeBound* b) {
  const size_t left = BytesLeft(cinfo);
  const uint64_t taken = left < b->bytes_left ? b->bytes_left - left : 0;
  b->bytes_left = left;
  return taken;
}

boolean CountedMcu(j_decompress_ptr cinfo, JBLOCKROW* mcu) {
  DecodeBound* b = BoundOf(cinfo);
  // What the decoder passed over since the last MCU (the markers between
  // scans) was counted with the file's bytes.
  TakenBytes(cinfo, b);
  uint64_t effort = 0;
  if (b->arithmetic && b->kind == Kind::kAcRefine)
    for (int i = 0; i < cinfo->blocks_in_MCU; ++i) effort += RefineSearch(mcu[i][0], b->band_end) * kJpegSearchWork;
  // The entropy decoder restarts before every restart_interval-th MCU,
  // each component's DC then taken from 0 again.
  bool restart = false;
  if (cinfo->restart_interval) {
    if (b->restarts_to_go == 0) {
      restart = true;
      b->restarts_to_go = cinfo->restart_interval;
      std::fill(std::begin(b->last_dc), std::end(b->last_dc), 0);
    }
    --b->restarts_to_go;
  }
  // Whether the Huffman decoder has run out of data (it decodes nothing
  // more up to the next restart).
  const bool out_of_data = b->entropy->insufficient_data;
  const long warnings = cinfo->err->num_warnings;
  if (b->point_shift) {
    KeepBands(cinfo, b, mcu);
    cinfo->Al = 0;
  }
  const boolean done = b->decode_mcu(cinfo, mcu);
  // Huffman decoding marks an MCU whose codes needed bits the data did not
  // hold; the end marker it met then is the one handed in place of more.
  if (!b->arithmetic && b->entropy->insufficient_data && RanOut(cinfo)) b->data_cut = true;
  // A bad code ends the decoding of the scan's data up to the next
  // restart, so it is the last message of the MCU.
  const bool bad_code =
      cinfo->err->num_warnings != warnings && cinfo->err->msg_code == JWRN_ARITH_BAD_CODE;
  uint64_t decisions = 0;
  if (b->arithmetic) {
    decisions = McuDecisions(cinfo, b, mcu);
    // A bad code (a value past the largest, a band run past its end) ends
    // the MCU after decisions its values do not show: each position of the
    // band is taken as decided three times over.
    if (bad_code) decisions += uint64_t(cinfo->blocks_in_MCU) * 3 * uint64_t(b->band_end - b->band_start + 1);
  }
  if (b->point_shift) {
    cinfo->Al = b->point_shift;
    ShiftBands(cinfo, b, mcu, bad_code);
  }
  // The bytes the MCU took were counted with the file's at what passing
  // over them costs (what arithmetic coding reads, and what a restart
  // passes over to its marker); the data Huffman coding reads costs more
  // (a refinement's, bit by bit). An MCU the Huffman decoder ran out of
  // data in (the zero bits it then decodes are what it marks it by) costs
  // besides what its codes took of the zero bits, each code's every bit:
  // libjpeg decodes a code longer than its 8-bit lookahead a bit at a time.
  const uint64_t bytes = TakenBytes(cinfo, b);
  if (b->arithmetic) {
    effort += decisions * kJpegDecisionWork;
  } else {
    const bool refine = b->kind == Kind::kAcRefine;
    effort += bytes * ((refine ? kJpegRefineByteWork : kJpegByteWork) - kJpegPassedByteWork);
    if (b->entropy->insufficient_data && (restart || !out_of_data)) effort += ZeroBitsWork(cinfo, b);
  }
  const JpegFailure refused = b->tally.CountEffort(effort);
  if (refused != JpegFailure::kNone) b->refuse(reinterpret_cast<j_common_ptr>(cinfo), refused);
  if (b->mcus_left && --b->mcus_left == 0) {
    // Arithmetic decoding reads ahead too, and past its data decodes zeros
    // with no mark, as it decodes the zero bytes an encoder leaves out at
    // the end: the zeros it took past the file's end tell a cut (where it
    // met its end is no sign: a flat picture's last rows take next to no
    // data, all of it zeros an encoder leaves out).
    if (b->arithmetic && ZerosHanded(cinfo) > kZerosOfAWholeScan) b->data_cut = true;
    EndScanData(cinfo);
  }
  return done;
}

// A scan begins: its passes are counted (a scan past a bound is not
// decoded), and its MCUs are counted through CountedMcu.
void BeginScan(j_decompress_ptr cinfo, DecodeBound* b) {
  // The markers and bytes passed over on the way to the scan were counted
  // with the file's.
  TakenBytes(cinfo, b);
  const JpegFailure refused = b->tally.CountScan(
      ScanPasses(cinfo, cinfo->cur_comp_info, cinfo->comps_in_scan, cinfo->Ss, cinfo->Se, cinfo->restart_interval),
      SizeOfScan(cinfo, cinfo->cur_comp_info, cinfo->comps_in_scan).blocks);
  if (refused != JpegFailure::kNone) b->refuse(reinterpret_cast<j_common_ptr>(cinfo), refused);
}

void WrapScan(j_decompress_ptr cinfo, DecodeBound* b) {
  if (b->entropy->decode_mcu != CountedMcu) {
    b->decode_mcu = b->entropy->decode_mcu;
    b->entropy->decode_mcu = CountedMcu;
  }
  b->arithmetic = cinfo->arith_code;
  if (!cinfo->progressive_mode) {
    b->kind = Kind::kSequential;
    b->band_start = 0;
    b->band_end = DCTSIZE2 - 1;
  } else {
    const bool dc = cinfo->Ss == 0, first = cinfo->Ah == 0;
    b->kind = dc ? (first ? Kind::kDcFirst : Kind::kDcRefine) : (first ? Kind::kAcFirst : Kind::kAcRefine);
    // The decoder has refused a band out of order or past the block.
    b->band_start = cinfo->Ss;
    b->band_end = dc ? 0 : cinfo->Se;
  }
  if (!b->arithmetic) WeighZeroBits(cinfo, b);
  const bool first_pass = b->kind == Kind::kDcFirst || b->kind == Kind::kAcFirst;
  b->point_shift = b->arithmetic && first_pass ? cinfo->Al : 0;
  b->restarts_to_go = cinfo->restart_interval;
  b->mcus_left = uint64_t{cinfo->MCUs_per_row} * cinfo->MCU_rows_in_scan;
  if (!cinfo->progressive_mode || cinfo->Ss == 0)
    for (int i = 0; i < cinfo->comps_in_scan; ++i) {
      const int c = cinfo->cur_comp_info[i]->component_index;
      if (c >= 0 && c < MAX_COMPONENTS) b->component_begun[c] = true;
    }
  std::fill(std::begin(b->last_dc), std::end(b->last_dc), 0);
}

void CountedStartPass(j_decompress_ptr cinfo) {
  DecodeBound* b = BoundOf(cinfo);
  BeginScan(cinfo, b);
  b->start_pass(cinfo);
  WrapScan(cinfo, b);
  BeginScanData(cinfo);
}

// libjpeg calls this between scans and rows of blocks, and first once it
// has made its modules and begun the first scan, before decoding any of
// it: the entropy decoder's functions are then put behind ours.
void Monitor(j_common_ptr common) {
  const auto cinfo = reinterpret_cast<j_decompress_ptr>(common);
  DecodeBound* b = BoundOf(cinfo);
  if (b->entropy || !cinfo->entropy) return;
  b->entropy = reinterpret_cast<EntropyDecoder*>(cinfo->entropy);
  b->start_pass = b->entropy->start_pass;
  b->entropy->start_pass = CountedStartPass;
  // Counted from the first scan's data on: the headers before it are the
  // header reading's.
  b->bytes_left = BytesLeft(cinfo);
  BeginScan(cinfo, b);
  WrapScan(cinfo, b);
}

}  // namespace

void WatchDecoding(j_decompress_ptr cinfo, DecodeBound* bound) {
  bound->progress = {};
  bound->progress.progress_monitor = Monitor;
  cinfo->progress = &bound->progress;
}

bool CutShort(j_decompress_ptr cinfo, const DecodeBound& bound) {
  if (!RanOut(cinfo)) return false;
  if (bound.data_cut || EndedInSegment(cinfo)) return true;
  for (int c = 0; c < cinfo->num_components && c < MAX_COMPONENTS; ++c)
    if (!bound.component_begun[c]) return true;
  return false;
}

}  // namespace gfx::jpeg
