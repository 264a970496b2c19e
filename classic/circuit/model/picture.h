#pragma once
// The scene keeps bitmaps (payload pictures, component pictures, graph-window
// canvases, pictures placed in the scene) but draws nothing itself, so it
// holds them behind this small interface: the drawing side decides what a
// picture is and makes them, the model only owns, moves and measures them.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/io/file_reader.h"

namespace volt {

// The transparent colour of a picture that keys on its bottom-left pixel.
inline constexpr int32_t kAutomaticTransparentColour = -1;

class Picture {
 public:
  virtual ~Picture() = default;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  // Drawn transparently from now on, leaving out the given colour
  // (0x00BBGGRR) or, with kAutomaticTransparentColour, its bottom-left pixel's.
  virtual void MakeTransparent(int32_t colour) = 0;
};

using PicturePtr = std::unique_ptr<Picture>;

struct PictureSize {
  int width = 0, height = 0;
  int64_t Pixels() const { return int64_t{width} * height; }
};

// What all the pictures of one experiment may take together: the pictures
// in its text, its graph windows' canvases, the payload's component
// pictures and the copy each component makes of its own. A few hundred
// kilobytes of run-length bitmap can claim a gigabyte of pixels, so every
// picture is held against what is left before it is decoded. The other labs'
// 40 million: an A4 page scanned at 600 dpi (4960 x 7016, 34.8 million), a
// 20-megapixel camera photo beside a phone's, or two 3840 x 2160
// screenshots.
inline constexpr int64_t kMaxPicturePixels = 40'000'000;
inline constexpr const char* kMsgPicturesTooLarge = "实验的图片太大：合计超过 4000 万像素";

// Pixels as a refusal names them beside the budget they pass, one part of
// the total (text::PixelPartWords): "1219.3 万像素".
std::string PicturePartWords(int64_t pixels);

class PixelBudget {
 public:
  // Takes the pixels when they fit in what is left; false (nothing taken)
  // when they do not.
  bool Spend(int64_t pixels) {
    if (pixels < 0 || pixels > left_) return false;
    left_ -= pixels;
    return true;
  }
  int64_t Spent() const { return kMaxPicturePixels - left_; }

 private:
  int64_t left_ = kMaxPicturePixels;
};

// A bitmap file handed over a piece at a time, from its first byte, as its
// reader takes it from where it is stored.
class BmpPieces {
 public:
  virtual ~BmpPieces() = default;
  // Fills `into` with the file's next bytes; false when they are not there
  // to be had (the pieces know why).
  virtual bool Read(std::span<uint8_t> into) = 0;
};

// What of a bitmap file's first bytes BmpSize needs: its two headers.
inline constexpr size_t kBmpHeadBytes = 54;

class PictureMaker {
 public:
  virtual ~PictureMaker() = default;
  // The picture of a Windows bitmap file, or null when the bytes are not one.
  virtual PicturePtr FromBmp(std::span<const uint8_t> bytes) = 0;
  // The same for a file of `file_bytes` bytes read from `pieces`, for a
  // caller that need not hold the file: a maker may decode the rows as they
  // come, so that the file and its picture are never held at once. Reads
  // the file no further than its end; by default, reads it whole and
  // decodes that.
  virtual PicturePtr FromBmpPieces(uint64_t file_bytes, BmpPieces& pieces) {
    std::vector<uint8_t> bytes(file_bytes);
    if (!pieces.Read(bytes)) return nullptr;
    return FromBmp(bytes);
  }
  // How many of its first bytes FromBmpPieces reads of a file of
  // `file_bytes` bytes that begins with `head`, when the head tells (plain
  // rows, decoded as they come): those bytes alone are a file it decodes to
  // the same picture. Nothing when it takes decoding the file to tell
  // (FromOwnBmpBytes).
  virtual std::optional<uint64_t> BmpPieceBytes(std::span<const uint8_t> /*head*/, uint64_t /*file_bytes*/) {
    return std::nullopt;
  }
  // The picture FromBmp makes of a bitmap file of `file_bytes` bytes that
  // `pull` hands over; `own` takes the file's first bytes that alone decode
  // to that very picture: those its decoding reads where the maker can
  // tell, else the whole file. By default, the whole file, decoded whole.
  virtual PicturePtr FromOwnBmpBytes(uint64_t file_bytes, const io::BytePull& pull,
                                     std::vector<uint8_t>& own) {
    own.resize(file_bytes);
    if (!pull(0, own)) return nullptr;
    return FromBmp(own);
  }
  // The size a Windows bitmap file of `file_bytes` bytes claims, read from
  // its header (`head`, the file's first bytes: 54 of them suffice) without
  // decoding it or needing the rest; none when FromBmp would refuse every
  // file of that length that begins so.
  virtual std::optional<PictureSize> BmpSize(std::span<const uint8_t> head, uint64_t file_bytes) = 0;
  // A white picture of the given size (sizes below 0 count as 0).
  virtual PicturePtr Blank(int width, int height) = 0;
  // The player's own picture for a payload slot, for experiments that come
  // without pictures; null when there is none.
  virtual PicturePtr BuiltIn(int /*slot*/) { return nullptr; }
};

}  // namespace volt
