#include "platform/gfx/picture.h"

#include <jpeglib.h>
// (after jpeglib.h: libjpeg's message codes)
#include <jerror.h>
#include <sys/mman.h>
#include <unistd.h>

#include <QImage>
#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/gfx/jpeg_decode_bound.h"
#include "platform/gfx/jpeg_scans.h"
#include "platform/gfx/jpeg_source.h"
#include "platform/gfx/qt_access.h"
#include "platform/io/files.h"

namespace gfx {

namespace {

constexpr int kMaxSide = 32768;
constexpr uint64_t kMaxPixels = kMaxDecodingPixels;

// The pages the weighing counts a decode's memory in: what the system hands
// out and takes back at once.
constexpr uint64_t kWeighedPageBytes = 4096;
// What of a coefficient array the output has passed is given back at once.
constexpr size_t kReleaseBatchBytes = size_t{1} << 20;

// libjpeg reports fatal errors through error_exit, which must not return:
// it jumps back to the call that started the work. The working functions
// below hold only plain data between setjmp and the jump.
struct JpegError {
  jpeg_error_mgr mgr;
  jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
  JpegFailure kind;
};

void JpegErrorExit(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<JpegError*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, err->message);
  // Its memory manager's, or our coefficient arrays', failure to get memory.
  if (cinfo->err->msg_code == JERR_OUT_OF_MEMORY) err->kind = JpegFailure::kOutOfMemory;
  std::longjmp(err->jump, 1);
}

// Warnings (a short stream, a damaged restart) are not failures; they are
// counted as libjpeg's own reporter counts them, which is how the decode
// bound sees a bad arithmetic code.
void JpegSilent(j_common_ptr cinfo, int level) {
  if (level >= 0) return;
  ++cinfo->err->num_warnings;
}

JpegError* InitError(JpegError* err) {
  jpeg_std_error(&err->mgr);
  err->mgr.error_exit = JpegErrorExit;
  err->mgr.emit_message = JpegSilent;  // warnings (a short stream) are not failures
  err->message[0] = '\0';
  err->kind = JpegFailure::kDamaged;
  return err;
}

// Ends libjpeg's work with one of its own messages, as its own checks do.
[[noreturn]] void JpegFail(j_common_ptr cinfo, int code) {
  cinfo->err->msg_code = code;
  (*cinfo->err->error_exit)(cinfo);
  std::abort();  // error_exit jumps away
}

// Huffman coding codes every block of the fullest component with at least
// one bit (the first DC scan of a progressive file; two for a sequential
// one), so no honest file so coded holds more than 512 pixels a byte.
// Arithmetic coding has no such floor: a decision it expects costs a small
// fraction of a bit, and a page of text holds 800 pixels a byte or more, so
// such a file is held to the work its decoding takes alone.
constexpr uint64_t kMaxJpegPixelsPerByte = 512;

// How the rows a JPEG stores make the picture it shows, as its Exif
// orientation says: a stored row becomes a column (transpose), and then the
// picture is read right to left (flip_x) or bottom to top (flip_y).
struct Orientation {
  bool transpose = false;
  bool flip_x = false;
  bool flip_y = false;
};

Orientation FromExif(int value) {
  switch (value) {
    case 2:  // stored mirrored
      return {false, true, false};
    case 3:  // upside down
      return {false, true, true};
    case 4:  // upside down, mirrored
      return {false, false, true};
    case 5:  // a stored row is a column from the top-left
      return {true, false, false};
    case 6:  // the camera turned a quarter to the right: rows are columns from the top-right
      return {true, true, false};
    case 7:
      return {true, true, true};
    case 8:  // a quarter to the left: rows are columns from the bottom-left
      return {true, false, true};
    default:
      return {};
  }
}

constexpr uint8_t kExifSignature[] = {'E', 'x', 'i', 'f', 0, 0};

bool IsExif(std::span<const uint8_t> block) {
  return block.size() >= sizeof kExifSignature &&
         std::memcmp(block.data(), kExifSignature, sizeof kExifSignature) == 0;
}

// The orientation an Exif block (an APP1 segment's data) gives its picture,
// 1 to 8: the orientation tag of its first image directory. A block is
// believed only within its own bytes: a header, offset or count that does
// not fit them, the tag in another type or count, or a value outside 1 to 8
// leaves the picture as stored (1). Only the first directory is read, so no
// chain of offsets is followed and none can loop.
int ExifOrientation(std::span<const uint8_t> block) {
  if (!IsExif(block)) return 1;
  const std::span<const uint8_t> tiff = block.subspan(sizeof kExifSignature);
  if (tiff.size() < 8) return 1;
  bool big_endian = false;
  if (tiff[0] == 'M' && tiff[1] == 'M') {
    big_endian = true;
  } else if (tiff[0] != 'I' || tiff[1] != 'I') {
    return 1;
  }
  // Every place read is checked to lie within `tiff` first.
  const auto u16 = [&](uint64_t at) -> uint32_t {
    const uint32_t a = tiff[at], b = tiff[at + 1];
    return big_endian ? a << 8 | b : b << 8 | a;
  };
  const auto u32 = [&](uint64_t at) -> uint32_t {
    const uint32_t a = u16(at), b = u16(at + 2);
    return big_endian ? a << 16 | b : b << 16 | a;
  };
  constexpr uint32_t kTiffMagic = 42, kOrientationTag = 0x0112, kShortType = 3;
  constexpr uint64_t kEntryBytes = 12;
  if (u16(2) != kTiffMagic) return 1;
  const uint64_t directory = u32(4);
  if (directory < 8 || directory + 2 > tiff.size()) return 1;
  const uint64_t entries = u16(directory);
  if (directory + 2 + entries * kEntryBytes > tiff.size()) return 1;
  for (uint64_t i = 0; i < entries; ++i) {
    const uint64_t entry = directory + 2 + i * kEntryBytes;
    if (u16(entry) != kOrientationTag) continue;
    if (u16(entry + 2) != kShortType || u32(entry + 4) != 1) return 1;
    const uint32_t value = u16(entry + 8);  // a short value stands first in its field
    return value >= 1 && value <= 8 ? static_cast<int>(value) : 1;
  }
  return 1;
}

// A whole-picture coefficient array, held in memory of its own instead of
// libjpeg's pools, so that the rows the output has gone past can be given
// back while the rest is still being decoded.
struct CoefficientArray {
  JDIMENSION blocks_per_row = 0;
  JDIMENSION rows = 0;
  JBLOCKROW* row_starts = nullptr;  // in libjpeg's pool for the picture
  uint8_t* memory = nullptr;        // mapped, zero until written
  size_t mapped = 0;                // bytes, whole pages
  size_t released = 0;              // bytes given back from the start
  JDIMENSION first_row = 0;         // the rows before it are given back
};

// Decoding runs in two steps so the bitmap is made between them, outside
// the code that libjpeg may jump out of: the header (sizes checked), then
// the rows straight into the bitmap's own scan lines.
struct JpegDecoder {
  jpeg_decompress_struct cinfo;
  JpegError err;
  jpeg::DecodeBound bound;  // its tally counts the scans begun and the decoding's work
  jpeg::FileSource source;
  void (*library_realize)(j_common_ptr) = nullptr;
  CoefficientArray arrays[MAX_COMPONENTS];
  int array_count = 0;
  // Every scan is in and the rows are being output: rows the output has
  // gone past are not read again.
  bool output_started = false;
  bool header_read = false;
  bool exif_seen = false;
  int orientation = 1;  // the Exif value
  bool cmyk = false;
  uint64_t pixels = 0;  // of the decoded picture, once the header is read
  uint64_t weight = 0;  // JpegDecodingWeight, once the header is read
  uint64_t header_bytes = 0;  // jpeg::HeaderBytesRead's
  uint64_t held_peak = 0;  // bytes, as JpegResult::held_bytes
};

JpegDecoder* DecoderOf(j_common_ptr cinfo) { return static_cast<JpegDecoder*>(cinfo->client_data); }

size_t SystemPageBytes() {
  static const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  return page;
}

size_t RoundUp(size_t v, size_t step) { return (v + step - 1) / step * step; }

// What the decode holds now, at its most: the coefficients not given back
// and the bitmap's pages the output has written.
void NoteHeld(JpegDecoder* d) {
  uint64_t held = 0;
  for (int i = 0; i < d->array_count; ++i)
    held += d->arrays[i].memory ? d->arrays[i].mapped - d->arrays[i].released : 0;
  const jpeg_decompress_struct& cinfo = d->cinfo;
  if (d->output_started && cinfo.output_scanline > 0) {
    const uint64_t row = uint64_t{cinfo.output_width} * 3;
    const uint64_t whole = row * cinfo.output_height;
    uint64_t written = row * cinfo.output_scanline;
    if (FromExif(d->orientation).transpose) written += uint64_t{cinfo.output_width} * kWeighedPageBytes;
    held += std::min(written, whole);
  }
  d->held_peak = std::max(d->held_peak, held);
}

// libjpeg asks for a coefficient array for each component of a file of
// several scans before it starts, and makes them all at once.
jvirt_barray_ptr RequestCoefficients(j_common_ptr cinfo, int pool, boolean, JDIMENSION blocks_per_row,
                                     JDIMENSION rows, JDIMENSION) {
  JpegDecoder* d = DecoderOf(cinfo);
  if (pool != JPOOL_IMAGE) JpegFail(cinfo, JERR_BAD_POOL_ID);
  if (d->array_count == MAX_COMPONENTS) JpegFail(cinfo, JERR_COMPONENT_COUNT);
  CoefficientArray& a = d->arrays[d->array_count++];
  a = {};
  a.blocks_per_row = blocks_per_row;
  a.rows = rows;
  return reinterpret_cast<jvirt_barray_ptr>(&a);
}

// Mapped memory comes zeroed, as the decoder wants its arrays.
void RealizeCoefficients(j_common_ptr cinfo) {
  JpegDecoder* d = DecoderOf(cinfo);
  d->library_realize(cinfo);
  for (int i = 0; i < d->array_count; ++i) {
    CoefficientArray& a = d->arrays[i];
    if (a.memory || a.rows == 0 || a.blocks_per_row == 0) continue;
    const size_t row_bytes = size_t{a.blocks_per_row} * sizeof(JBLOCK);
    const size_t bytes = RoundUp(row_bytes * a.rows, SystemPageBytes());
    void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) JpegFail(cinfo, JERR_OUT_OF_MEMORY);
    a.memory = static_cast<uint8_t*>(memory);
    a.mapped = bytes;
    a.row_starts = static_cast<JBLOCKROW*>(
        (*cinfo->mem->alloc_large)(cinfo, JPOOL_IMAGE, sizeof(JBLOCKROW) * size_t{a.rows}));
    for (JDIMENSION r = 0; r < a.rows; ++r)
      a.row_starts[r] = reinterpret_cast<JBLOCKROW>(a.memory + r * row_bytes);
  }
  NoteHeld(d);
}

// The rows before `row` are not read again: their whole pages go back, a
// megabyte or more at a time (each giving back costs the system about as
// much however much it gives back).
void ReleaseRowsBefore(CoefficientArray& a, JDIMENSION row) {
  a.first_row = row;
  const size_t page = SystemPageBytes();
  const size_t end = size_t{row} * a.blocks_per_row * sizeof(JBLOCK) / page * page;
  if (end < a.released + kReleaseBatchBytes) return;
  munmap(a.memory + a.released, end - a.released);
  a.released = end;
}

// Scans write their rows; the output reads them in order, once every scan
// is in, and never reads a row before the first it asks for again (block
// smoothing reads the rows just before, which it asks for with them).
JBLOCKARRAY AccessCoefficients(j_common_ptr cinfo, jvirt_barray_ptr array, JDIMENSION start, JDIMENSION count,
                               boolean writable) {
  JpegDecoder* d = DecoderOf(cinfo);
  CoefficientArray& a = *reinterpret_cast<CoefficientArray*>(array);
  if (!a.memory || start < a.first_row || count > a.rows || start > a.rows - count)
    JpegFail(cinfo, JERR_BAD_VIRTUAL_ACCESS);
  if (!writable && d->output_started) {
    NoteHeld(d);
    ReleaseRowsBefore(a, start);
  }
  return a.row_starts + start;
}

void ReleaseCoefficients(JpegDecoder* d) {
  for (int i = 0; i < d->array_count; ++i) {
    CoefficientArray& a = d->arrays[i];
    if (a.memory && a.mapped > a.released) munmap(a.memory + a.released, a.mapped - a.released);
    a.memory = nullptr;
  }
}

// libjpeg's reading of an APP1 segment, which it would otherwise pass
// over: the first Exif block before the first scan gives the orientation.
// One after that (between a progressive file's scans) is passed over, so
// that what the headers are weighed by is what is decoded.
boolean ReadApp1(j_decompress_ptr cinfo) {
  JpegDecoder* d = DecoderOf(reinterpret_cast<j_common_ptr>(cinfo));
  jpeg_source_mgr* src = cinfo->src;
  size_t length = 0;
  for (int i = 0; i < 2; ++i) {
    if (src->bytes_in_buffer == 0 && !(*src->fill_input_buffer)(cinfo)) return FALSE;
    length = length << 8 | *src->next_input_byte++;
    --src->bytes_in_buffer;
  }
  if (length <= 2) return TRUE;
  const size_t data = length - 2;
  if (!d->header_read && !d->exif_seen && data <= src->bytes_in_buffer) {
    const std::span<const uint8_t> block(src->next_input_byte, data);
    if (IsExif(block)) {
      d->exif_seen = true;
      d->orientation = ExifOrientation(block);
    }
  }
  (*src->skip_input_data)(cinfo, static_cast<long>(data));
  return TRUE;
}

void SayRefusal(JpegError* err, JpegFailure kind) {
  if (kind == JpegFailure::kTooManyScans)
    std::snprintf(err->message, sizeof err->message, "JPEG has more than %d scans", kMaxJpegScans);
  else if (kind == JpegFailure::kTooMuchWork)
    std::snprintf(err->message, sizeof err->message, "JPEG scans decode its coefficients more than %d times",
                  kMaxJpegPasses);
  else
    std::snprintf(err->message, sizeof err->message, "JPEG data takes more work to decode than its size allows");
  err->kind = kind;
}

// The decode bound's refusal, made where libjpeg's own errors are: the
// decode jumps back to the call that started the work.
[[noreturn]] void RefuseDecoding(j_common_ptr cinfo, JpegFailure kind) {
  auto* err = reinterpret_cast<JpegError*>(cinfo->err);
  SayRefusal(err, kind);
  std::longjmp(err->jump, 1);
}

constexpr uint64_t PixelsOfBytes(uint64_t bytes) {
  constexpr uint64_t kBitmapPixelBytes = 3;
  return (bytes + kBitmapPixelBytes - 1) / kBitmapPixelBytes;
}

// The iMCU rows of coefficients a decode holds behind its output: block
// smoothing reads the two before the row it outputs, and that row is held
// while its pixels are written.
constexpr uint64_t kRowsBehindOutput = 3;

// What decoding the picture whose header `cinfo` holds takes at once, in
// pixels of the 24-bit bitmap it is decoded into (`turned`: its rows
// become columns). A file of one scan is decoded a row of blocks at a time
// into the bitmap, so its pixels are the whole of it. A file of several
// (progressive, or its components in scans of their own) has every
// coefficient of the picture kept until its last scan is in: 64 of two
// bytes a block, each component's blocks rounded up to whole groups of its
// sampling factors, counted as the pixels they would make at three bytes
// each. The output then gives back the coefficients' pages as it passes
// them while it fills the bitmap's, which the system hands out as they are
// first written, so the decode holds the larger of the two and what lies
// between: the rows of coefficients behind the output and what of each
// array is given back at once, the pixel rows being written, and for a
// turned picture a page of each of its rows, which every strip of stored
// rows writes into. Never more than both whole. Valid once the header is
// read.
uint64_t JpegDecodingWeight(jpeg_decompress_struct* cinfo, bool turned) {
  const uint64_t pixels = uint64_t{cinfo->output_width} * cinfo->output_height;
  if (!jpeg_has_multiple_scans(cinfo)) return pixels;
  constexpr uint64_t kBlockBytes = DCTSIZE2 * sizeof(JCOEF);
  uint64_t bytes = 0, behind = 0;
  for (int i = 0; i < cinfo->num_components; ++i) {
    const jpeg_component_info& c = cinfo->comp_info[i];
    const uint64_t row_bytes = RoundUp(c.width_in_blocks, size_t(c.h_samp_factor)) * kBlockBytes;
    const uint64_t array_bytes = row_bytes * RoundUp(c.height_in_blocks, size_t(c.v_samp_factor));
    bytes += array_bytes;
    behind += std::min(array_bytes, row_bytes * uint64_t(c.v_samp_factor) * kRowsBehindOutput +
                                        kReleaseBatchBytes + kWeighedPageBytes);
  }
  const uint64_t written_rows = uint64_t{cinfo->output_width} * uint64_t(cinfo->max_v_samp_factor) * DCTSIZE;
  const uint64_t turned_pages =
      turned ? std::min(pixels, uint64_t{cinfo->output_width} * PixelsOfBytes(kWeighedPageBytes)) : 0;
  const uint64_t coefficients = PixelsOfBytes(bytes);
  return std::min(pixels + coefficients,
                  std::max(pixels, coefficients) + PixelsOfBytes(behind) + written_rows + turned_pages);
}

// The header as the decoder itself reads it, up to the first scan, with the
// size the rows will be decoded at worked out. libjpeg takes no pixel
// memory before jpeg_start_decompress, so this is what a picture is weighed
// by before anything of it is decoded.
bool ReadJpegHeader(JpegDecoder* d, const uint8_t* data, unsigned long size) {
  jpeg_decompress_struct& cinfo = d->cinfo;
  cinfo.err = &InitError(&d->err)->mgr;
  // libjpeg reads what lies before the first scan a byte at a time (stray
  // bytes and markers, tables), before any bound is known, and a picture's
  // header is read several times before it is decoded: more of them than
  // the smallest picture's decode may take and the file is refused before
  // libjpeg reads it.
  const uint64_t header_bytes = jpeg::HeaderBytesRead({data, size}, jpeg::kMaxJpegOutsideDataBytes);
  if (header_bytes > jpeg::kMaxJpegOutsideDataBytes) {
    SayRefusal(&d->err, JpegFailure::kTooMuchDecoding);
    return false;
  }
  if (setjmp(d->err.jump)) return false;
  jpeg_create_decompress(&cinfo);
  cinfo.client_data = d;
  d->library_realize = cinfo.mem->realize_virt_arrays;
  cinfo.mem->request_virt_barray = RequestCoefficients;
  cinfo.mem->realize_virt_arrays = RealizeCoefficients;
  cinfo.mem->access_virt_barray = AccessCoefficients;
  jpeg_set_marker_processor(&cinfo, JPEG_APP0 + 1, ReadApp1);
  jpeg::WatchDecoding(&cinfo, &d->bound);
  d->bound.refuse = RefuseDecoding;
  jpeg::ReadFrom(&cinfo, &d->source, {data, size});
  jpeg_read_header(&cinfo, TRUE);
  jpeg::BeginScanData(&cinfo);
  d->header_read = true;
  d->cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
  // Bitmaps hold blue, green, red: libjpeg writes that order itself.
  cinfo.out_color_space = d->cmyk ? JCS_CMYK : JCS_EXT_BGR;
  jpeg_calc_output_dimensions(&cinfo);
  d->pixels = uint64_t{cinfo.output_width} * cinfo.output_height;
  d->weight = JpegDecodingWeight(&cinfo, FromExif(d->orientation).transpose);
  d->bound.tally.passes_allowed = jpeg::JpegPassesAllowed(&cinfo);
  d->bound.tally.work_allowed = jpeg::JpegWorkAllowed(&cinfo);
  d->header_bytes = header_bytes;
  return true;
}

// The scans' passes by their headers, once ReadJpegHeader has read the
// frame and the first scan's header. A tally of its own: the decode's
// counts the scans again as it reaches them, with what their data takes.
JpegFailure WeighScans(const JpegDecoder* d, std::span<const uint8_t> b, JpegWork* out,
                       uint64_t* bytes = nullptr) {
  const jpeg_decompress_struct& cinfo = d->cinfo;
  jpeg::ScanTally tally;
  tally.passes_allowed = d->bound.tally.passes_allowed;
  tally.work_allowed = d->bound.tally.work_allowed;
  tally.outside_data = d->header_bytes;
  // What the header reading took is the decode's first work.
  if (const JpegFailure refused = tally.CountEffort(d->header_bytes * kJpegPassedByteWork);
      refused != JpegFailure::kNone)
    return refused;
  const size_t after_header = static_cast<size_t>(cinfo.src->next_input_byte - b.data());
  const JpegFailure refused = jpeg::WeighScans(&cinfo, b, after_header, tally);
  *out = {tally.passes, tally.passes_allowed, tally.scans};
  if (bytes) *bytes = tally.bytes;
  return refused;
}

bool StartJpeg(JpegDecoder* d, const uint8_t* data, unsigned long size) {
  if (!ReadJpegHeader(d, data, size)) return false;
  jpeg_decompress_struct& cinfo = d->cinfo;
  const uint64_t pixels = uint64_t{cinfo.output_width} * cinfo.output_height;
  if (cinfo.output_width == 0 || cinfo.output_height == 0 || cinfo.output_width > kMaxSide ||
      cinfo.output_height > kMaxSide || d->weight > kMaxPixels) {
    std::snprintf(d->err.message, sizeof d->err.message, "JPEG image too large");
    d->err.kind = JpegFailure::kTooLarge;
    return false;
  }
  if (!cinfo.arith_code && pixels > uint64_t{size} * kMaxJpegPixelsPerByte) {
    std::snprintf(d->err.message, sizeof d->err.message, "JPEG image larger than its data");
    d->err.kind = JpegFailure::kLargerThanItsData;
    return false;
  }
  JpegWork work;
  uint64_t bytes = 0;
  if (const JpegFailure refused = WeighScans(d, {data, size}, &work, &bytes); refused != JpegFailure::kNone) {
    SayRefusal(&d->err, refused);
    return false;
  }
  // Every byte the decoder will take (what the header reading took, and
  // from the first scan on what the weighing walked) is counted before any
  // is decoded, at what passing over it costs: bytes placed after costly
  // scans cost from the start, and the decode counts what decoding them
  // costs beyond that. The weighing held these and the scans' passes to
  // the same bound, so only a weighing that counted less than the decode
  // is refused here.
  if (const JpegFailure refused = d->bound.tally.CountEffort((d->header_bytes + bytes) * kJpegPassedByteWork);
      refused != JpegFailure::kNone) {
    SayRefusal(&d->err, refused);
    return false;
  }
  if (setjmp(d->err.jump)) return false;
  jpeg_start_decompress(&cinfo);
  return true;
}

// How many stored rows of a turned picture are decoded before they are
// written out as columns: each column then takes them as one run.
constexpr JDIMENSION kStripRows = 16;

void CmykToBgr(const uint8_t* cmyk, uint8_t* bgr, JDIMENSION width) {
  for (JDIMENSION x = 0; x < width; ++x, cmyk += 4, bgr += 3) {
    // Adobe writers store CMYK inverted.
    const int k = cmyk[3];
    // Rounded to the nearest level: truncating put about half the pixels
    // a level darker than the colour stored.
    bgr[0] = static_cast<uint8_t>((cmyk[2] * k + 127) / 255);
    bgr[1] = static_cast<uint8_t>((cmyk[1] * k + 127) / 255);
    bgr[2] = static_cast<uint8_t>((cmyk[0] * k + 127) / 255);
  }
}

void ReversePixels(uint8_t* row, JDIMENSION width) {
  for (uint8_t *a = row, *b = row + (size_t{width} - 1) * 3; a < b; a += 3, b -= 3) {
    std::swap(a[0], b[0]);
    std::swap(a[1], b[1]);
    std::swap(a[2], b[2]);
  }
}

// The stored rows first .. first + count - 1, decoded into `strip`, written
// into the columns of `rows` they turn into (`width` and `height` stored).
void PlaceStrip(const uint8_t* strip, JDIMENSION first, JDIMENSION count, Orientation o, JDIMENSION width,
                JDIMENSION height, uint8_t* const* rows) {
  const size_t stride = size_t{width} * 3;
  for (JDIMENSION x = 0; x < width; ++x) {
    uint8_t* column = rows[o.flip_y ? width - 1 - x : x];
    const uint8_t* in = strip + size_t{x} * 3;
    for (JDIMENSION k = 0; k < count; ++k, in += stride) {
      const JDIMENSION y = first + k;
      std::memcpy(column + size_t{o.flip_x ? height - 1 - y : y} * 3, in, 3);
    }
  }
}

// rows: one pointer a scan line of the 24-bit bitmap the picture is shown
// in; cmyk_row: room for one stored CMYK scan line when the picture is
// CMYK; strip: room for kStripRows stored rows of 24 bits when it is turned.
bool ReadJpegRows(JpegDecoder* d, Orientation o, uint8_t* const* rows, uint8_t* cmyk_row, uint8_t* strip) {
  jpeg_decompress_struct& cinfo = d->cinfo;
  if (setjmp(d->err.jump)) return false;
  const JDIMENSION width = cinfo.output_width, height = cinfo.output_height;
  while (cinfo.output_scanline < height) {
    const JDIMENSION y = cinfo.output_scanline;
    uint8_t* bgr =
        o.transpose ? strip + size_t{y % kStripRows} * width * 3 : rows[o.flip_y ? height - 1 - y : y];
    JSAMPROW row[1] = {d->cmyk ? cmyk_row : bgr};
    if (jpeg_read_scanlines(&cinfo, row, 1) != 1) break;
    if (d->cmyk) CmykToBgr(cmyk_row, bgr, width);
    if (!o.transpose) {
      if (o.flip_x) ReversePixels(bgr, width);
    } else if ((y + 1) % kStripRows == 0 || y + 1 == height) {
      PlaceStrip(strip, y - y % kStripRows, y % kStripRows + 1, o, width, height, rows);
    }
  }
  NoteHeld(d);
  jpeg_finish_decompress(&cinfo);
  return true;
}

// A turned picture's strips write a few pixels into every row of the
// bitmap at a time, so each row holds one page of it from the first strip
// on; a page of two megabytes would take the whole bitmap at once.
void KeepSmallPages(QImage& image) {
#ifdef MADV_NOHUGEPAGE
  const size_t page = SystemPageBytes();
  const auto start = reinterpret_cast<uintptr_t>(image.bits());
  const uintptr_t begin = RoundUp(start, page);
  const uintptr_t end = (start + static_cast<uintptr_t>(image.sizeInBytes())) / page * page;
  if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_NOHUGEPAGE);
#else
  (void)image;
#endif
}

// The picture shown, decoded into `bitmap` once StartJpeg has taken in its
// header (and every scan of a file of several).
bool DecodeRows(JpegDecoder* d, Bitmap* bitmap) {
  const jpeg_decompress_struct& cinfo = d->cinfo;
  const Orientation o = FromExif(d->orientation);
  const JDIMENSION width = o.transpose ? cinfo.output_height : cinfo.output_width;
  const JDIMENSION height = o.transpose ? cinfo.output_width : cinfo.output_height;
  // Not filled first: the rows are written as they are decoded, so the
  // bitmap's memory is taken as they come, while the coefficients behind
  // them are given back.
  // Its size was weighed before: a picture with no room is one the memory
  // the process may have does not hold.
  const auto no_memory = [d] {
    std::snprintf(d->err.message, sizeof d->err.message, "No memory for the JPEG image");
    d->err.kind = JpegFailure::kOutOfMemory;
    return false;
  };
  QImage image(static_cast<int>(width), static_cast<int>(height), QImage::Format_BGR888);
  if (image.isNull()) return no_memory();
  if (o.transpose) KeepSmallPages(image);
  bitmap->SetPixelFormat(24);
  bitmap->Data().image = std::move(image);
  QImage& pixels = bitmap->Data().image;
  std::vector<uint8_t*> rows;
  std::vector<uint8_t> cmyk_row, strip;
  try {
    rows.resize(height);
    cmyk_row.resize(d->cmyk ? size_t{cinfo.output_width} * 4 : 0);
    strip.resize(o.transpose ? size_t{cinfo.output_width} * 3 * kStripRows : 0);
  } catch (const std::bad_alloc&) {
    return no_memory();
  }
  for (JDIMENSION y = 0; y < height; ++y) rows[y] = pixels.scanLine(static_cast<int>(y));
  d->output_started = true;
  return ReadJpegRows(d, o, rows.data(), cmyk_row.data(), strip.data());
}

bool EncodeRaw(const Bitmap* bitmap, int quality, std::vector<uint8_t>* out, std::vector<uint8_t>* row,
               JpegError* err) {
  jpeg_compress_struct cinfo;
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  cinfo.err = &InitError(err)->mgr;
  if (setjmp(err->jump)) {
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return false;
  }
  jpeg_create_compress(&cinfo);
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = static_cast<JDIMENSION>(bitmap->Width());
  cinfo.image_height = static_cast<JDIMENSION>(bitmap->Height());
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    const int y = static_cast<int>(cinfo.next_scanline);
    for (int x = 0; x < bitmap->Width(); ++x) {
      const Color c = bitmap->Pixel(x, y);
      (*row)[3 * x] = static_cast<uint8_t>(GetR(c));
      (*row)[3 * x + 1] = static_cast<uint8_t>(GetG(c));
      (*row)[3 * x + 2] = static_cast<uint8_t>(GetB(c));
    }
    JSAMPROW rows[1] = {row->data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  out->assign(buffer, buffer + size);
  jpeg_destroy_compress(&cinfo);
  std::free(buffer);
  return true;
}

}  // namespace

PictureWeights WeighPicture(std::span<const uint8_t> b) {
  switch (SniffPictureType(b)) {
    case PictureType::Bmp: {
      const uint64_t pixels = BmpHeaderPixels(b);
      return {pixels, pixels};
    }
    case PictureType::Jpeg: {
      JpegDecoder d{};
      const bool read = ReadJpegHeader(&d, b.data(), static_cast<unsigned long>(b.size()));
      const PictureWeights w = read ? PictureWeights{d.pixels, d.weight} : PictureWeights{};
      jpeg_destroy_decompress(&d.cinfo);
      ReleaseCoefficients(&d);
      return w;
    }
    case PictureType::Gif: {
      const uint64_t pixels = GifPixels(b);
      return {pixels, pixels};
    }
    case PictureType::Unknown:
      break;
  }
  return {};
}

uint64_t ClaimedPixels(std::span<const uint8_t> b) { return WeighPicture(b).kept; }

uint64_t DecodingPixels(std::span<const uint8_t> b) { return WeighPicture(b).decoding; }

JpegWork WeighJpegScans(std::span<const uint8_t> b) {
  JpegWork work;
  if (SniffPictureType(b) != PictureType::Jpeg) return work;
  JpegDecoder d{};
  if (ReadJpegHeader(&d, b.data(), static_cast<unsigned long>(b.size()))) WeighScans(&d, b, &work);
  jpeg_destroy_decompress(&d.cinfo);
  ReleaseCoefficients(&d);
  return work;
}

PictureType SniffPictureType(std::span<const uint8_t> bytes) {
  if (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M') return PictureType::Bmp;
  if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xD8) return PictureType::Jpeg;
  if (bytes.size() >= 4 && std::memcmp(bytes.data(), "GIF8", 4) == 0) return PictureType::Gif;
  return PictureType::Unknown;
}

JpegResult DecodeJpeg(std::span<const uint8_t> bytes) {
  JpegResult result;
  if (bytes.size() < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8) {
    result.error = "Not a JPEG file";
    result.failure = JpegFailure::kNotJpeg;
    return result;
  }
  JpegDecoder d{};
  Bitmap bitmap;
  const bool ok =
      StartJpeg(&d, bytes.data(), static_cast<unsigned long>(bytes.size())) && DecodeRows(&d, &bitmap);
  result.held_bytes = d.held_peak;
  result.work = d.bound.tally.work;
  result.scans = d.bound.tally.scans;
  result.handed = d.source.handed;
  result.cut_short = ok && jpeg::CutShort(&d.cinfo, d.bound);
  jpeg_destroy_decompress(&d.cinfo);
  ReleaseCoefficients(&d);
  if (!ok) {
    result.error = d.err.message[0] ? d.err.message : "JPEG decoding failed";
    result.failure = d.err.kind;
    return result;
  }
  result.bitmap = std::move(bitmap);
  return result;
}

std::vector<uint8_t> EncodeJpeg(const Bitmap& bitmap, int quality) {
  std::vector<uint8_t> out;
  if (bitmap.Empty()) return out;
  std::vector<uint8_t> row(static_cast<size_t>(bitmap.Width()) * 3);
  JpegError err;
  if (!EncodeRaw(&bitmap, std::clamp(quality, 1, 100), &out, &row, &err)) out.clear();
  return out;
}

bool SaveJpegFile(const Bitmap& bitmap, const std::string& path, int quality) {
  return SaveJpegFile(bitmap, path, nullptr, quality);
}

bool SaveJpegFile(const Bitmap& bitmap, const std::string& path, std::string* error, int quality) {
  const std::vector<uint8_t> bytes = EncodeJpeg(bitmap, quality);
  if (bytes.empty()) {
    if (error) *error = kNoPictureToWrite;
    return false;
  }
  return io::WriteFileAtomic(path, std::span<const uint8_t>(bytes), error);
}

std::optional<Bitmap> LoadPicture(std::span<const uint8_t> bytes, PictureNotes* notes) {
  switch (SniffPictureType(bytes)) {
    case PictureType::Bmp: {
      Bitmap b;
      if (b.LoadFromBmpBytes(bytes)) return b;
      return std::nullopt;
    }
    case PictureType::Jpeg: {
      JpegResult jpeg = DecodeJpeg(bytes);
      if (notes) *notes = {jpeg.bitmap ? std::nullopt : std::optional(jpeg.failure), jpeg.cut_short};
      return std::move(jpeg.bitmap);
    }
    case PictureType::Gif:
      return GifFirstFrame(bytes);
    case PictureType::Unknown:
      break;
  }
  return std::nullopt;
}

std::optional<Bitmap> LoadPictureFile(const std::string& path) {
  const auto bytes = io::ReadFile(path);
  if (!bytes) return std::nullopt;
  return LoadPicture(*bytes);
}

}  // namespace gfx
