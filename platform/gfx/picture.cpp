#include "platform/gfx/picture.h"

#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/io/files.h"

namespace gfx {

namespace {

constexpr int kMaxSide = 32768;
constexpr uint64_t kMaxPixels = kMaxDecodingPixels;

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
  std::longjmp(err->jump, 1);
}

void JpegSilent(j_common_ptr, int) {}

JpegError* InitError(JpegError* err) {
  jpeg_std_error(&err->mgr);
  err->mgr.error_exit = JpegErrorExit;
  err->mgr.emit_message = JpegSilent;  // warnings (a short stream) are not failures
  err->message[0] = '\0';
  err->kind = JpegFailure::kDamaged;
  return err;
}

// A JPEG codes every block of its fullest component with at least one bit
// (the first DC scan of a progressive file; two for a sequential one), so
// no honest file holds more than 512 pixels a byte.
constexpr uint64_t kMaxJpegPixelsPerByte = 512;

// Decoding runs in two steps so the bitmap is made between them, outside
// the code that libjpeg may jump out of: the header (sizes checked), then
// the rows straight into the bitmap's own scan lines.
struct JpegDecoder {
  jpeg_decompress_struct cinfo;
  JpegError err;
  jpeg_progress_mgr progress;
  bool cmyk = false;
  uint64_t pixels = 0;  // of the decoded picture, once the header is read
  uint64_t weight = 0;  // JpegDecodingWeight, once the header is read
};

// libjpeg calls this between scans and after every row of blocks it takes
// in. Every scan is a pass over all the blocks of its components, even one
// that carries no data, so the count of scans, not the file's length,
// decides how often the picture is gone over: past the bound the decoding
// stops where it is.
void JpegScanBound(j_common_ptr common) {
  const auto* cinfo = reinterpret_cast<const jpeg_decompress_struct*>(common);
  if (cinfo->input_scan_number <= kMaxJpegScans) return;
  auto* err = reinterpret_cast<JpegError*>(common->err);
  std::snprintf(err->message, sizeof err->message, "JPEG has more than %d scans", kMaxJpegScans);
  err->kind = JpegFailure::kTooManyScans;
  std::longjmp(err->jump, 1);
}

// What decoding the picture whose header `cinfo` holds takes, in pixels of
// the 24-bit bitmap it is decoded into. A file of one scan is decoded a row
// of blocks at a time, so its pixels are the whole of it. A file of several
// (progressive, or its components in scans of their own) has every
// coefficient of the picture kept until its last scan is in: 64 of two
// bytes a block, each component's blocks rounded up to whole groups of its
// sampling factors, and those bytes are counted as the pixels they would
// make at three bytes each. Valid once the header is read.
uint64_t JpegDecodingWeight(jpeg_decompress_struct* cinfo) {
  const uint64_t pixels = uint64_t{cinfo->output_width} * cinfo->output_height;
  if (!jpeg_has_multiple_scans(cinfo)) return pixels;
  constexpr uint64_t kBlockBytes = DCTSIZE2 * sizeof(JCOEF);
  constexpr uint64_t kBitmapPixelBytes = 3;
  auto round_up = [](uint64_t v, int step) {
    return (v + uint64_t(step) - 1) / uint64_t(step) * uint64_t(step);
  };
  uint64_t bytes = 0;
  for (int i = 0; i < cinfo->num_components; ++i) {
    const jpeg_component_info& c = cinfo->comp_info[i];
    bytes += round_up(c.width_in_blocks, c.h_samp_factor) * round_up(c.height_in_blocks, c.v_samp_factor) *
             kBlockBytes;
  }
  return pixels + (bytes + kBitmapPixelBytes - 1) / kBitmapPixelBytes;
}

// The header as the decoder itself reads it, up to the first scan, with the
// size the rows will be decoded at worked out. libjpeg takes no pixel
// memory before jpeg_start_decompress, so this is what a picture is weighed
// by before anything of it is decoded.
bool ReadJpegHeader(JpegDecoder* d, const uint8_t* data, unsigned long size) {
  jpeg_decompress_struct& cinfo = d->cinfo;
  cinfo.err = &InitError(&d->err)->mgr;
  if (setjmp(d->err.jump)) return false;
  jpeg_create_decompress(&cinfo);
  d->progress = {};
  d->progress.progress_monitor = JpegScanBound;
  cinfo.progress = &d->progress;
  jpeg_mem_src(&cinfo, data, size);
  jpeg_read_header(&cinfo, TRUE);
  d->cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
  // Bitmaps hold blue, green, red: libjpeg writes that order itself.
  cinfo.out_color_space = d->cmyk ? JCS_CMYK : JCS_EXT_BGR;
  jpeg_calc_output_dimensions(&cinfo);
  d->pixels = uint64_t{cinfo.output_width} * cinfo.output_height;
  d->weight = JpegDecodingWeight(&cinfo);
  return true;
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
  if (pixels > uint64_t{size} * kMaxJpegPixelsPerByte) {
    std::snprintf(d->err.message, sizeof d->err.message, "JPEG image larger than its data");
    d->err.kind = JpegFailure::kLargerThanItsData;
    return false;
  }
  if (setjmp(d->err.jump)) return false;
  jpeg_start_decompress(&cinfo);
  return true;
}

// rows: one pointer a scan line of a 24-bit bitmap of the output size;
// cmyk_row: room for one CMYK scan line when the picture is CMYK.
bool ReadJpegRows(JpegDecoder* d, uint8_t* const* rows, uint8_t* cmyk_row) {
  jpeg_decompress_struct& cinfo = d->cinfo;
  if (setjmp(d->err.jump)) return false;
  const int w = static_cast<int>(cinfo.output_width);
  while (cinfo.output_scanline < cinfo.output_height) {
    const JDIMENSION y = cinfo.output_scanline;
    JSAMPROW row[1] = {d->cmyk ? cmyk_row : rows[y]};
    if (jpeg_read_scanlines(&cinfo, row, 1) != 1) break;
    if (!d->cmyk) continue;
    uint8_t* dst = rows[y];
    for (int x = 0; x < w; ++x) {
      // Adobe writers store CMYK inverted.
      const int k = cmyk_row[4 * x + 3];
      dst[3 * x] = static_cast<uint8_t>(cmyk_row[4 * x + 2] * k / 255);
      dst[3 * x + 1] = static_cast<uint8_t>(cmyk_row[4 * x + 1] * k / 255);
      dst[3 * x + 2] = static_cast<uint8_t>(cmyk_row[4 * x] * k / 255);
    }
  }
  jpeg_finish_decompress(&cinfo);
  return true;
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
  bool ok = StartJpeg(&d, bytes.data(), static_cast<unsigned long>(bytes.size()));
  Bitmap bitmap;
  if (ok) {
    bitmap.SetPixelFormat(24);
    bitmap.SetSize(static_cast<int>(d.cinfo.output_width), static_cast<int>(d.cinfo.output_height));
    std::vector<uint8_t*> rows(d.cinfo.output_height);
    for (size_t y = 0; y < rows.size(); ++y) rows[y] = bitmap.ScanLine(static_cast<int>(y));
    std::vector<uint8_t> cmyk_row(d.cmyk ? size_t{d.cinfo.output_width} * 4 : 0);
    ok = ReadJpegRows(&d, rows.data(), cmyk_row.data());
  }
  jpeg_destroy_decompress(&d.cinfo);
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
  const std::vector<uint8_t> bytes = EncodeJpeg(bitmap, quality);
  return !bytes.empty() && io::WriteFileAtomic(path, std::span<const uint8_t>(bytes));
}

std::optional<Bitmap> LoadPicture(std::span<const uint8_t> bytes) {
  switch (SniffPictureType(bytes)) {
    case PictureType::Bmp: {
      Bitmap b;
      if (b.LoadFromBmpBytes(bytes)) return b;
      return std::nullopt;
    }
    case PictureType::Jpeg:
      return std::move(DecodeJpeg(bytes).bitmap);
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
