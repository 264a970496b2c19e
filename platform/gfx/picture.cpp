#include "platform/gfx/picture.h"

#include <jpeglib.h>

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/gfx/qt_access.h"
#include "platform/io/files.h"

namespace gfx {

namespace {

constexpr int kMaxSide = 32768;
constexpr uint64_t kMaxPixels = kMaxDecodingPixels;
// All frames of a GIF together; a small file can describe many large frames.
constexpr uint64_t kMaxGifBytes = uint64_t{512} * 1024 * 1024;

// libjpeg reports fatal errors through error_exit, which must not return:
// it jumps back to the call that started the work. The working functions
// below hold only plain data between setjmp and the jump.
struct JpegError {
  jpeg_error_mgr mgr;
  jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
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
    return false;
  }
  if (pixels > uint64_t{size} * kMaxJpegPixelsPerByte) {
    std::snprintf(d->err.message, sizeof d->err.message, "JPEG image larger than its data");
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

// The codes of one image's data sub-blocks, least significant bit first.
class GifCodes {
 public:
  GifCodes(std::span<const uint8_t> b, size_t pos) : b_(b), pos_(pos) {}
  // False where the data ends: at its empty block or the end of the file.
  bool Next(int width, int* code) {
    while (bits_ < width) {
      if (left_ == 0) {
        if (pos_ >= b_.size() || b_[pos_] == 0) return false;
        left_ = b_[pos_++];
      }
      if (pos_ >= b_.size()) return false;
      acc_ |= uint32_t{b_[pos_++]} << bits_;
      bits_ += 8;
      --left_;
    }
    *code = static_cast<int>(acc_ & ((1u << width) - 1));
    acc_ >>= width;
    bits_ -= width;
    return true;
  }

 private:
  std::span<const uint8_t> b_;
  size_t pos_;
  int left_ = 0;  // bytes left in the current sub-block
  uint32_t acc_ = 0;
  int bits_ = 0;
};

// The pixels an image's LZW codes give, found without making any: each
// code's string is one longer than the string of the code before it, so a
// step a code follows the table as the decoder builds it. The decoder
// goes through every pixel the codes give, wherever the image ends, and a
// full table repeats strings of 4000 pixels for 12 bits: a few kilobytes
// of codes can cost as much as a large picture. Nothing when the codes
// name a string the table does not hold yet (a decoder stops there, or
// makes of it what it will).
std::optional<uint64_t> GifCodePixels(std::span<const uint8_t> b, size_t pos, int code_size) {
  if (code_size < 1 || code_size > 11) return std::nullopt;
  constexpr int kTableSize = 4096;
  const int clear = 1 << code_size, end = clear + 1;
  std::array<uint16_t, kTableSize> length;  // of each code's string, from `clear + 2` on
  auto length_of = [&](int code) -> uint64_t { return code < clear ? 1 : length[static_cast<size_t>(code)]; };
  int next = clear + 2, width = code_size + 1, previous = -1;
  uint64_t pixels = 0;
  GifCodes codes(b, pos);
  for (int code = 0; codes.Next(width, &code);) {
    if (code == clear) {
      next = clear + 2;
      width = code_size + 1;
      previous = -1;
      continue;
    }
    if (code == end) break;
    // After a clear only a single pixel; then a string of the table, or the
    // one it is about to hold (the previous string and its first pixel).
    if (previous < 0 ? code >= clear : code > next) return std::nullopt;
    if (previous >= 0 && next < kTableSize) {
      length[static_cast<size_t>(next)] = static_cast<uint16_t>(length_of(previous) + 1);
      if (++next == 1 << width && width < 12) ++width;
    }
    pixels += length_of(code);
    previous = code;
  }
  return pixels;
}

// What the block structure of a GIF says: the delay of the first frame (the
// graphic control extension before the first image), the number of images
// and what decoding them costs. Walks the blocks with bounds checks and
// stops at damage.
struct GifLayout {
  int first_delay = 0;
  uint64_t images = 0;
  // Each image in pixels of its frame: the screen it is composed on, or
  // what its codes give, or its own area, whichever is most.
  uint64_t weight = 0;
  bool claims_more = false;  // an image larger than its data can give
  bool bad_codes = false;    // an image whose codes its decoder cannot follow
};

// A GIF's LZW codes are at most 12 bits and each gives at most 4096 pixels.
constexpr uint64_t kMaxGifPixelsPerByte = 4096;

GifLayout ScanGif(std::span<const uint8_t> b) {
  GifLayout layout;
  if (b.size() < 13) return layout;
  const uint64_t screen = uint64_t(b[6] | (b[7] << 8)) * uint64_t(b[8] | (b[9] << 8));
  size_t pos = 13;
  if (b[10] & 0x80) pos += 3u * (1u << ((b[10] & 7) + 1));
  bool delay_seen = false;
  auto skip_sub_blocks = [&] {
    uint64_t data = 0;
    while (pos < b.size() && b[pos] != 0) {
      data += std::min<uint64_t>(b[pos], b.size() - pos - 1);
      pos += 1u + b[pos];
    }
    pos += 1;
    return data;
  };
  while (pos < b.size()) {
    const uint8_t tag = b[pos];
    if (tag == 0x2C) {
      if (pos + 10 > b.size()) break;
      const uint64_t area = uint64_t(b[pos + 5] | (b[pos + 6] << 8)) * uint64_t(b[pos + 7] | (b[pos + 8] << 8));
      const uint8_t flags = b[pos + 9];
      pos += 10;
      if (flags & 0x80) pos += 3u * (1u << ((flags & 7) + 1));
      if (pos >= b.size()) break;
      const std::optional<uint64_t> pixels = GifCodePixels(b, pos + 1, b[pos]);
      pos += 1;  // code size
      if (!pixels) layout.bad_codes = true;
      if (area > skip_sub_blocks() * kMaxGifPixelsPerByte) layout.claims_more = true;
      ++layout.images;
      layout.weight += std::max({screen, area, pixels.value_or(0)});
      delay_seen = true;  // a control extension after the first image is not the first frame's
      continue;
    }
    if (tag != 0x21 || pos + 1 >= b.size()) break;  // trailer or damage
    if (b[pos + 1] == 0xF9 && !delay_seen && pos + 5 < b.size() && b[pos + 2] >= 4) {
      layout.first_delay = b[pos + 4] | (b[pos + 5] << 8);
      delay_seen = true;
    }
    pos += 2;
    skip_sub_blocks();
  }
  return layout;
}

}  // namespace

namespace {

struct PictureWeights {
  uint64_t kept = 0;
  uint64_t decoding = 0;
};

PictureWeights Weigh(std::span<const uint8_t> b) {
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
      if (b.size() < 13) return {};
      const GifLayout layout = ScanGif(b);
      const uint64_t pixels =
          layout.images > 0 ? layout.weight : uint64_t(b[6] | (b[7] << 8)) * uint64_t(b[8] | (b[9] << 8));
      return {pixels, pixels};
    }
    case PictureType::Unknown:
      break;
  }
  return {};
}

}  // namespace

uint64_t ClaimedPixels(std::span<const uint8_t> b) { return Weigh(b).kept; }

uint64_t DecodingPixels(std::span<const uint8_t> b) { return Weigh(b).decoding; }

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

bool GifImage::LoadFromBytes(std::span<const uint8_t> bytes) {
  if (SniffPictureType(bytes) != PictureType::Gif || bytes.size() < 13) return false;
  const int w = bytes[6] | (bytes[7] << 8), h = bytes[8] | (bytes[9] << 8);
  const GifLayout layout = ScanGif(bytes);
  // Every frame is composed at the full screen size: refuse before decoding
  // when the frames the file announces cannot fit.
  // Nor may the screen or an image claim more pixels than its bytes can give.
  // A screen without width or height would be sized by the image instead.
  const uint64_t screen = uint64_t(w) * uint64_t(h);
  if (screen == 0 || screen > kMaxPixels || layout.weight * 4 > kMaxGifBytes || layout.claims_more ||
      layout.bad_codes || screen > bytes.size() * kMaxGifPixelsPerByte) {
    return false;
  }
  QByteArray data(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, "gif");
  reader.setAutoDetectImageFormat(false);
  // What was weighed is the screen once for each image the blocks hold: a
  // file Qt would read as another size, or as more frames, is refused.
  const QSize weighed(w, h);
  if (reader.size() != weighed) return false;
  std::vector<Bitmap> frames;
  uint64_t total = 0;
  for (;;) {
    QImage img = reader.read();
    if (img.isNull()) break;
    if (img.size() != weighed || frames.size() >= layout.images) return false;
    total += uint64_t(img.width()) * uint64_t(img.height()) * 4;
    if (total > kMaxGifBytes) return false;
    Bitmap frame;
    SetQtImage(frame, img.convertToFormat(QImage::Format_RGB32));
    frames.push_back(std::move(frame));
  }
  if (frames.empty()) return false;
  bytes_.assign(bytes.begin(), bytes.end());
  frames_ = std::move(frames);
  first_delay_ = layout.first_delay;
  width_ = frames_[0].Width();
  height_ = frames_[0].Height();
  return true;
}

bool GifImage::LoadFromFile(const std::string& path) {
  const auto bytes = io::ReadFile(path);
  return bytes && LoadFromBytes(*bytes);
}

bool GifImage::SaveToFile(const std::string& path) const {
  return !bytes_.empty() && io::WriteFileAtomic(path, std::span<const uint8_t>(bytes_));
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
    case PictureType::Gif: {
      GifImage gif;
      if (gif.LoadFromBytes(bytes)) return gif.Frame(0);
      return std::nullopt;
    }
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
