#pragma once
// Picture files: type sniffing, JPEG through libjpeg, animated GIF (gif.h),
// and a loader that takes any of BMP, JPEG or GIF (first frame) into a
// Bitmap.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/gfx/bitmap.h"
#include "platform/gfx/gif.h"

namespace gfx {

enum class PictureType { Unknown, Bmp, Jpeg, Gif };

// From the first bytes: "BM", FF D8, "GIF8".
PictureType SniffPictureType(std::span<const uint8_t> bytes);

// The most scans a JPEG is decoded through. Encoders write a handful: the
// progressive script libjpeg writes has 10 for colour, 6 for grey and 18
// for CMYK. Each scan is a pass over all the blocks of its components
// however few bytes it takes, so the bound is what keeps a small file from
// costing thousands of passes over a large picture; 100 leaves hand-made
// scripts five times libjpeg's largest. A file with more is refused as
// damaged, having cost at most this many passes.
inline constexpr int kMaxJpegScans = 100;

// What a JPEG's scans may cost together, counted in blocks decoded: a scan
// goes over every block of its components, and each restart it makes costs
// about as much as decoding kJpegRestartWork blocks that hold no data. An
// honest file goes over its blocks a few times (libjpeg's progressive
// scripts at most 6, 18 with a restart at every block of a grey picture),
// so the scans may cost kMaxJpegPasses passes over all the picture's
// blocks, or kMinJpegWork blocks, whichever is more (a small picture may
// have its hundred scans: they cost little). A file whose scans cost more
// is refused as damaged before the scan that would pass the bound: a
// picture of a few kilobytes whose scans hold nothing but restarts due at
// every block costs a fraction of a second instead of seconds.
inline constexpr int kMaxJpegPasses = 24;
inline constexpr uint64_t kJpegRestartWork = 2;
inline constexpr uint64_t kMinJpegWork = uint64_t{1} << 16;

// Why a JPEG was not decoded, for a caller to say in its own words.
enum class JpegFailure {
  kNone,
  kNotJpeg,
  kTooLarge,
  kLargerThanItsData,
  kTooManyScans,
  kTooMuchWork,
  kDamaged
};

struct JpegResult {
  std::optional<Bitmap> bitmap;  // 24-bit bitmap when decoding succeeded, upright
  std::string error;             // libjpeg's message otherwise
  JpegFailure failure = JpegFailure::kNone;
};
// A corrupt or truncated stream is reported in error, never fatal.
// The picture comes upright, as its Exif orientation says (a phone's
// portrait photo stores its rows sideways): the first Exif block before the
// first scan is read, within its own bytes; one that cannot be believed
// leaves the picture as stored.
JpegResult DecodeJpeg(std::span<const uint8_t> bytes);
// Baseline JPEG, quality 1..100 (clamped). Empty bitmaps give no bytes.
std::vector<uint8_t> EncodeJpeg(const Bitmap& bitmap, int quality = 90);
bool SaveJpegFile(const Bitmap& bitmap, const std::string& path, int quality = 90);

// The pixels a picture file claims, from its headers alone, read by the
// decoder's own header reading: libjpeg's marker parser (every fill byte,
// stray byte and segment it passes over) for a JPEG, the BMP loader's for a
// BMP, and for a GIF what GifPixels gives (one composed frame, and each
// frame's indices at a byte a pixel).
// This is what the decoded picture keeps, and what a document's pictures
// are summed by. 0 when the headers cannot be read, and the decoder then
// refuses the file too; a size the decoder would refuse for itself is
// still given. Nothing is decoded and no pixel memory is taken, so a
// reader can weigh a document's pictures together before any of them is
// decoded.
uint64_t ClaimedPixels(std::span<const uint8_t> bytes);

// What decoding the file holds at once, in pixels, by the same header
// reading: what ClaimedPixels gives, and for a JPEG of several scans
// (progressive, or a scan for each component) the larger of that and the
// coefficients libjpeg keeps for the whole picture until its last scan is
// in (128 bytes a block, counted as pixels of three bytes: about twice the
// pixels of a colour picture in full colour, as many with its colour halved
// both ways), with what lies between while the output gives back the
// coefficients it has passed and fills the bitmap (a few rows of blocks, a
// page of each row of a picture its Exif orientation turns). That memory is
// given back before the next picture is decoded, so it is held to
// kMaxDecodingPixels picture by picture, never summed with a document's
// other pictures.
uint64_t DecodingPixels(std::span<const uint8_t> bytes);

// Both weights at once, from one reading of the headers.
struct PictureWeights {
  uint64_t kept = 0;      // ClaimedPixels
  uint64_t decoding = 0;  // DecodingPixels
};
PictureWeights WeighPicture(std::span<const uint8_t> bytes);

// The most a single decode may hold (DecodingPixels): the decoders refuse a
// file that would need more, before decoding anything of it.
inline constexpr uint64_t kMaxDecodingPixels = uint64_t{64} * 1024 * 1024;

// BMP, JPEG or the first frame of a GIF, by content. Nothing on failure.
std::optional<Bitmap> LoadPicture(std::span<const uint8_t> bytes);
std::optional<Bitmap> LoadPictureFile(const std::string& path);

}  // namespace gfx
