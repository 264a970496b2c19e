/*
 * Matches a picture's leading bytes against known signatures, picks the header reader that sizes
 * its first frame, and words JPEG decoding failures in Chinese for the user. SniffPictureType
 * decides first, both for the name and for the size, and the signatures here are tried only on
 * what it leaves unknown. Nothing is kept between calls, so they may come in any order.
 */
#include "platform/gfx/picture_kind.h"

#include <cerrno>
#include <cstring>

#include "platform/gfx/gif.h"
#include "platform/gfx/picture.h"
#include "platform/text/file_errors.h"

namespace gfx {

namespace {

// The length is tested first, so a short file gives false before memcmp can read past its end:
// "WEBP" at 8 needs 12 bytes.
bool StartsWith(std::span<const uint8_t> bytes, size_t at, std::string_view s) {
  return bytes.size() >= at + s.size() && std::memcmp(bytes.data() + at, s.data(), s.size()) == 0;
}

}  // namespace

std::string_view PictureKindName(std::span<const uint8_t> bytes) {
  switch (SniffPictureType(bytes)) {
    case PictureType::Bmp:
      return "BMP";
    case PictureType::Jpeg:
      return "JPEG";
    case PictureType::Gif:
      return "GIF";
    case PictureType::Unknown:
      break;
  }
  if (StartsWith(bytes, 0, "\x89PNG\r\n\x1a\n")) return "PNG";
  if (StartsWith(bytes, 0, "RIFF") && StartsWith(bytes, 8, "WEBP")) return "WebP";
  // The explicit length of 4 keeps the zero byte in each signature; from the bare literal the view
  // would stop at "II*" or "MM".
  if (StartsWith(bytes, 0, std::string_view("II*\0", 4)) || StartsWith(bytes, 0, std::string_view("MM\0*", 4)))
    return "TIFF";
  // An ISO media file: its first box is "ftyp", with the brand after it.
  if (StartsWith(bytes, 4, "ftypavif") || StartsWith(bytes, 4, "ftypavis")) return "AVIF";
  for (const std::string_view brand : {"ftypheic", "ftypheix", "ftyphevc", "ftypmif1", "ftypmsf1"})
    if (StartsWith(bytes, 4, brand)) return "HEIF";
  return {};
}

uint64_t FirstFramePixels(std::span<const uint8_t> bytes) {
  return SniffPictureType(bytes) == PictureType::Gif ? GifScreenPixels(bytes) : ClaimedPixels(bytes);
}

std::string JpegFailureWords(JpegFailure failure) {
  switch (failure) {
    case JpegFailure::kTooManyScans:
      return "它的扫描超过 " + std::to_string(kMaxJpegScans) + " 次，是损坏的 JPEG 图片";
    case JpegFailure::kTooMuchWork:
      return "它的扫描要把整张图片解码超过 " + std::to_string(kMaxJpegPasses) + " 遍，是损坏的 JPEG 图片";
    case JpegFailure::kTooMuchDecoding:
      return "它的数据解码所需的运算超过它的大小所允许的，是损坏的 JPEG 图片";
    case JpegFailure::kLargerThanItsData:
      return "它的数据不足以构成它所说的大小，JPEG 文件不完整";
    case JpegFailure::kTooLarge:
      return "这张 JPEG 图片太大";
    case JpegFailure::kOutOfMemory:
      return text::FileErrorWords(ENOMEM) + "，解不开这张图片";
    default:
      return "它不是能读取的 JPEG 图片，文件已经损坏";
  }
}

}  // namespace gfx
