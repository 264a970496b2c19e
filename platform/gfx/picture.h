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
// for CMYK, and scripts that split the spectrum finely some 40. A file with
// more is refused as damaged, from its scan headers before any is decoded
// where its segments can be followed (otherwise when the scan past it
// begins).
inline constexpr int kMaxJpegScans = 100;

// What a JPEG's scans cost, counted in coefficients decoded: a scan goes
// over every block of its components (whole MCUs when it holds several),
// decoding its spectral band of each (all 64 in a sequential file, whatever
// its header says; a refinement as much as a first pass), and a block's
// visit costs about kJpegBlockWork coefficients besides, a restart
// kJpegRestartWork (a coefficient's place about 1 ns, a block's visit about
// 8, a restart 20 to 45, on libjpeg-turbo).
// A picture's scans may cost kMaxJpegPasses decodes of every coefficient
// of every block (64 coefficients a block), or kMinJpegWork (about 2 ms)
// for a small picture, whichever is more. The most demanding honest files
// use 60 % of it: grey coded by libjpeg's progressive script with a
// restart at every block, and a colour photo whose 44 scans split the
// spectrum finely (its luminance in nine bands, four times over); libjpeg's
// colour script uses about a quarter. A file past the bound is refused as
// damaged, from its scan headers before any scan is decoded where its
// segments can be followed, so the refusal costs a reading of its markers
// (0.03 ms for a 5696 x 5696 picture of 69 scans).
inline constexpr int kMaxJpegPasses = 10;
inline constexpr uint64_t kJpegBlockWork = 6;
inline constexpr uint64_t kJpegRestartWork = 24;
inline constexpr uint64_t kMinJpegWork = uint64_t{1} << 20;

// What the decoding costs in all, in the same units: the scans' passes,
// kJpegScanBlockWork more for each block a scan goes over (a scan reads
// and writes each of its blocks in memory: 10 to 20 ns for a DC scan's
// visit), and what the data takes, counted MCU by MCU as it is decoded.
// What a value costs depends on its coding. Huffman coding reads a code of
// at least a bit for each value, so its values are weighed by the bytes
// read, kJpegByteWork each (a byte of the densest codes, four values of 1,
// takes about 8 ns). A Huffman refinement reads a bit of its own for every
// coefficient an earlier scan made nonzero, each a branch as random as the
// picture, so its bytes weigh kJpegRefineByteWork (a photo's refinement
// bytes take 16 to 19 times what a unit of the arithmetic photo below
// takes, measured scan by scan). Where a Huffman scan's data ends
// before a marker, libjpeg decodes the MCU it has reached from zero bits it
// puts in their place, so a scan of restart markers alone, a restart at
// every MCU, has every MCU decoded whole from no data (with a table whose
// one code, all zeros, is a value, 63 values a block). What a value costs
// then is what its code's length costs: a code longer than libjpeg's 8-bit
// lookahead is decoded a bit at a time. So an MCU the decoder ran out of
// data in costs, besides its bytes, the bits its blocks' codes and values
// take of the zero bits, found from its tables (every code in zero bits is
// a table's first, all zeros), as bytes of data cost: kJpegByteWork a byte.
// Arithmetic coding decides each value's magnitude bit
// by bit, and with adaptive probabilities decisions that go the expected
// way take next to none of the file: a 15-bit value takes some 30
// decisions of about 4 ns whatever it costs in bytes, a 400 KB file can
// hold 100 DC scans of such differences and a valid 20 MB one a 6320 x
// 6320 picture of such values, 18 to 20 s of decoding either. So the
// decisions each MCU's values took are counted from the values decoded,
// kJpegDecisionWork each (twice for a DC's). Before an arithmetic
// refinement decodes a block, libjpeg looks for its last nonzero
// coefficient from the band's end down to the first AC place, whatever
// the band's start: an empty block refined at position 63 alone is 63
// places looked at, kJpegSearchWork each.
// Fill bytes inside coded data (FF FF .. 00, which libjpeg reads as the one
// data byte FF of a stuffed zero; FF .. FF before a marker) are bytes the
// decoder takes, each counted as any other: libjpeg-turbo's fast path, which
// would decode an MCU that meets them before a stuffed zero from zero bits
// and then again (jpeg_source.h), is never handed them, so the picture is
// decoded once, as the file without them.
// Every byte the decoder takes costs kJpegPassedByteWork at least: what
// arithmetic coding reads, and what the decoder passes over a byte or a
// marker at a time to the next scan or restart marker, after a restart
// marker, between scans and before the frame header. The header weighing
// counts them all as it walks from scan to scan, stopping once they pass
// the bound, and the decode counts them before it decodes any scan, so a
// file whose bytes alone pass the bound is refused from its headers, and
// bytes placed after costly scans cost from the start. What the decoder
// never reads costs it nothing: the body of a segment it skips (a
// camera's metadata, comments: it reads their marker and length, and
// skips the rest in one step) and whatever follows the end marker. Those
// bytes cost what reading and holding any file of their size costs, which
// the file's own bound holds.
// Outside coded data the marker reading takes each marker, table and stray
// byte on its own, and a marker of two bytes (FF 01, a restart marker)
// costs it more than two bytes of data cost to decode: before the first
// scan (stray bytes, markers with a segment or without, tables) and after
// it (the markers and segments between scans and up to the end marker,
// what lies between them, the markers a restart's resynchronization passes
// over) a file may hold 8 MB of them in all, what the smallest picture's
// decode may take (of a segment it skips, an APPn or comment segment, a
// camera's metadata, only its marker and length count). Past that it is
// refused from its headers, the file walked no further: before libjpeg
// reads its header when they lie before the first scan (the header is read
// again for each weighing of a picture), before any scan is decoded else.
// A picture's decode may cost kMaxJpegWorkPerBlock a block, or
// kMinJpegWorkAllowed (about 20 ms) for a small picture, whichever is
// more, and kMaxJpegWork at most. What a unit costs differs with what is
// decoded, and is the most for an honest photo's arithmetic decisions, so
// the bound is set by the costliest honest codings of a 24 MP photo: coded
// arithmetically in full colour at quality 95 it takes 1.09 G sequential,
// 1.13 G progressive and 1.29 G progressive with a restart at every MCU
// (where the 24 MP progressive photo of quality 90 takes 0.42 G, and the
// photo at quality 100 refined bit by bit by Huffman coding in 19 scans
// 1.15 G), and it is taken; at quality 100 (41 MB) libjpeg decodes it in
// over twice the time of quality 95's, and it is refused at the bound
// rather than the bound doubled for every file. A file past the bound is
// refused as damaged, from its headers when the bytes the decoder takes
// and its scans' passes and visits pass it, else at the MCU that passes
// it, so no file decoded or refused costs much more than the bound's worth
// of honest arithmetic decoding and its output: in whole commands, no file
// tried costs more than the progressive quality 95 photo taken, the quality
// 100 photo refused 0.95 times it, but for what reading a lesson of 250 MB
// beside that photo costs (docs/limits.md).
inline constexpr uint64_t kJpegDecisionWork = 4;
inline constexpr uint64_t kJpegByteWork = 8;
inline constexpr uint64_t kJpegRefineByteWork = 18;
inline constexpr uint64_t kJpegPassedByteWork = 2;
inline constexpr uint64_t kJpegSearchWork = 1;
inline constexpr uint64_t kJpegScanBlockWork = 12;
inline constexpr uint64_t kMaxJpegWorkPerBlock = 4096;
inline constexpr uint64_t kMinJpegWorkAllowed = uint64_t{1} << 24;
inline constexpr uint64_t kMaxJpegWork = uint64_t{5} << 28;

// What a JPEG's scans' passes cost by the weights above, read from its
// headers alone: the frame header, then every scan header (and restart
// interval) the decoder reaches, its markers read as libjpeg reads them
// (inside coded data, a stray marker is passed over as the decoder
// resynchronizes at the next restart), in order, up to the first that
// passes a bound. Nothing is decoded.
struct JpegWork {
  uint64_t work = 0;     // of the scans read, the one that passes a bound included
  uint64_t allowed = 0;  // what the picture's scans may cost
  int scans = 0;         // scans read
};
JpegWork WeighJpegScans(std::span<const uint8_t> bytes);

// Why a JPEG was not decoded, for a caller to say in its own words.
enum class JpegFailure {
  kNone,
  kNotJpeg,
  kTooLarge,
  kLargerThanItsData,
  kTooManyScans,
  kTooMuchWork,
  kTooMuchDecoding,
  kDamaged,
  // The memory the process may have does not hold its decode: a sound
  // picture, not a damaged or too large one.
  kOutOfMemory
};

struct JpegResult {
  std::optional<Bitmap> bitmap;  // 24-bit bitmap when decoding succeeded, upright
  std::string error;             // libjpeg's message otherwise
  JpegFailure failure = JpegFailure::kNone;
  // The most the decode held at once, in bytes: the coefficients of a file
  // of several scans not yet given back and the bitmap's rows written (for
  // a turned picture, a page of each of its rows besides). What
  // DecodingPixels weighs the file by, as the decode found it.
  uint64_t held_bytes = 0;
  // What decoding took by the JPEG weights above: the scans' passes and
  // what their data took besides, up to the refusal when there is one.
  uint64_t work = 0;
  int scans = 0;  // the scans the decoder began
  // The times libjpeg was handed more of the file after the header: while
  // its fast path may decode, a piece up to each run of fill bytes (or a
  // megabyte on); elsewhere the rest of the file at once.
  uint64_t handed = 0;
  // The data ended before the picture was all decoded: what it held is
  // decoded, the rest grey, as every JPEG decoder shows a file cut short.
  // A file lacking only its end marker holds its picture whole, and is not.
  bool cut_short = false;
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
// The same, why it failed in `error` (text::FileErrorWords for the file's).
bool SaveJpegFile(const Bitmap& bitmap, const std::string& path, std::string* error, int quality = 90);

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

// What decoding a picture file found besides the picture: why a JPEG gave
// none, or that its data ended before its last row (JpegResult's).
struct PictureNotes {
  std::optional<JpegFailure> jpeg_failure;
  bool cut_short = false;
};
// BMP, JPEG or the first frame of a GIF, by content. Nothing on failure.
// With `notes`, what the decoding found besides.
std::optional<Bitmap> LoadPicture(std::span<const uint8_t> bytes, PictureNotes* notes = nullptr);
std::optional<Bitmap> LoadPictureFile(const std::string& path);

}  // namespace gfx
