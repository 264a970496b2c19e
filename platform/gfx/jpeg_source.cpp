#include "platform/gfx/jpeg_source.h"

// (after jpeglib.h: libjpeg's message codes)
#include <jerror.h>

#include <algorithm>

namespace gfx::jpeg {

namespace {

FileSource* SourceOf(j_decompress_ptr cinfo) { return reinterpret_cast<FileSource*>(cinfo->src); }

// The fast path is taken only with 512 bytes a block of the MCU in hand
// (the most an MCU's codes may take of it, stuffed): a piece shorter than
// one block's is never decoded on it.
constexpr size_t kFastPathBytes = DCTSIZE2 * 8;

// How far one search for a run of fill bytes looks: a piece ends there
// anyway, so that what the decoder never reads (a segment it skips) is not
// searched much past where it lands.
constexpr size_t kSearchBytes = size_t{1} << 20;

// Where the piece that begins at `from` ends: where the first run of fill
// bytes after the one it may begin with begins (that one is taken whole by
// whoever reads the piece's first byte), or kSearchBytes on.
size_t PieceEnd(FileSource* s, size_t from) {
  const std::span<const uint8_t> b = s->bytes;
  if (from >= s->searched_from && from < s->run) return s->run;
  const size_t stop = b.size() - from > kSearchBytes ? from + kSearchBytes : b.size();
  size_t at = from;
  while (at < stop && b[at] == 0xFF) ++at;
  s->searched_from = from;
  s->run = stop;
  while (at < stop) {
    at = NextFf(b, at, stop);
    if (at == stop) break;
    if (at + 1 < b.size() && b[at + 1] == 0xFF) {
      s->run = at;
      break;
    }
    at += 2;
  }
  return s->run;
}

void Begin(j_decompress_ptr) {}
void Done(j_decompress_ptr) {}

// The end marker handed over once the bytes are all taken, again and
// again, as libjpeg's own memory source does.
const JOCTET kEndMarker[2] = {0xFF, JPEG_EOI};

// A zero byte handed in place of an arithmetic scan's data.
const JOCTET kZero[1] = {0};

boolean NextPiece(j_decompress_ptr cinfo) {
  FileSource* s = SourceOf(cinfo);
  const size_t from = s->end;
  if (s->hand_zeros && !s->at_end && from >= s->bytes.size() && s->zeros < kMostZerosHanded) {
    ++s->zeros;
    s->ran_out = true;
    s->pub.next_input_byte = kZero;
    s->pub.bytes_in_buffer = sizeof kZero;
    return TRUE;
  }
  if (s->at_end || from >= s->bytes.size()) {
    WARNMS(cinfo, JWRN_JPEG_EOF);
    // An end marker met as a marker is taken whole, and nothing more is
    // asked for after it. (A segment passed over, a comment, is skipped to
    // the end, and the end marker then met as one: what it held is no part
    // of the picture.)
    if (s->marker_handed) s->ended_in_segment = true;
    s->marker_handed = true;
    s->at_end = true;
    s->ran_out = true;
    s->pub.next_input_byte = kEndMarker;
    s->pub.bytes_in_buffer = sizeof kEndMarker;
    return TRUE;
  }
  ++s->handed;
  s->end = s->in_pieces ? PieceEnd(s, from) : s->bytes.size();
  s->pub.next_input_byte = s->bytes.data() + from;
  s->pub.bytes_in_buffer = s->end - from;
  return TRUE;
}

// What the decoder skips (the rest of a segment it passes over) is never
// read: past the piece in hand, the next begins where the skip lands, and
// is short enough for the fast path never to be taken in it unless a
// search already went past it.
void Skip(j_decompress_ptr cinfo, long count) {
  if (count <= 0) return;
  FileSource* s = SourceOf(cinfo);
  const size_t n = static_cast<size_t>(count);
  if (n <= s->pub.bytes_in_buffer) {
    s->pub.next_input_byte += n;
    s->pub.bytes_in_buffer -= n;
    return;
  }
  const size_t size = s->bytes.size();
  // (A zero handed in place of data lies past the bytes too.)
  const bool past = s->at_end || s->pub.next_input_byte == kZero || s->pub.next_input_byte == kZero + 1;
  const size_t at = past ? size : s->end - s->pub.bytes_in_buffer;
  const size_t to = size - at > n ? at + n : size;
  size_t end = size;
  if (s->in_pieces && to < size)
    end = to >= s->searched_from && to < s->run ? s->run : to + std::min(kFastPathBytes - 1, size - to);
  s->at_end = false;
  s->end = end;
  s->pub.next_input_byte = s->bytes.data() + to;
  s->pub.bytes_in_buffer = end - to;
}

}  // namespace

void ReadFrom(j_decompress_ptr cinfo, FileSource* source, std::span<const uint8_t> bytes) {
  *source = {};
  // FF bytes the file ends with hold no data: fill before a marker, or the
  // FF of one whose code is missing (a file lacking the last byte of its
  // end marker), or of a data byte FF whose stuffed zero was cut off. The
  // end marker handed in their place begins with the FF they stand for, so
  // that the coded data ends where its last byte is. (Of a long run, fill
  // a hostile file may end in by the hundred million, the rest is left to
  // be passed over as fill before the end marker, as it would be anyway.)
  for (int k = 0; k < 64 && !bytes.empty() && bytes.back() == 0xFF; ++k) bytes = bytes.first(bytes.size() - 1);
  source->bytes = bytes;
  source->end = bytes.size();
  source->pub.init_source = Begin;
  source->pub.fill_input_buffer = NextPiece;
  source->pub.skip_input_data = Skip;
  source->pub.resync_to_restart = jpeg_resync_to_restart;
  source->pub.term_source = Done;
  source->pub.next_input_byte = bytes.data();
  source->pub.bytes_in_buffer = bytes.size();
  cinfo->src = &source->pub;
}

void BeginScanData(j_decompress_ptr cinfo) {
  FileSource* s = SourceOf(cinfo);
  // libjpeg-turbo takes its fast path only for sequential Huffman data with
  // no restart interval.
  s->in_pieces = !cinfo->arith_code && !cinfo->progressive_mode && cinfo->restart_interval == 0;
  s->hand_zeros = cinfo->arith_code;
  s->zeros = 0;
  if (!s->in_pieces || s->at_end) return;
  // Nothing in hand: the first MCU is decoded on the slow path, which takes
  // the first piece, and a run of fill bytes it may begin with, itself.
  s->end -= s->pub.bytes_in_buffer;
  s->pub.bytes_in_buffer = 0;
}

void EndScanData(j_decompress_ptr cinfo) {
  FileSource* s = SourceOf(cinfo);
  s->in_pieces = false;
  s->hand_zeros = false;
}

uint64_t ZerosHanded(j_decompress_ptr cinfo) { return SourceOf(cinfo)->zeros; }

bool RanOut(j_decompress_ptr cinfo) { return SourceOf(cinfo)->ran_out; }

bool EndedInSegment(j_decompress_ptr cinfo) { return SourceOf(cinfo)->ended_in_segment; }

size_t BytesLeft(j_decompress_ptr cinfo) {
  const FileSource* s = SourceOf(cinfo);
  return s->at_end ? s->pub.bytes_in_buffer : s->bytes.size() - s->end + s->pub.bytes_in_buffer;
}

}  // namespace gfx::jpeg
