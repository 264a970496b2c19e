#pragma once
// The scene keeps bitmaps (payload pictures, component pictures, graph-window
// canvases, pictures placed in the scene) but draws nothing itself, so it
// holds them behind this small interface: the drawing side decides what a
// picture is and makes them, the model only owns, moves and measures them.
#include <cstdint>
#include <memory>
#include <span>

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

class PictureMaker {
 public:
  virtual ~PictureMaker() = default;
  // The picture of a Windows bitmap file, or null when the bytes are not one.
  virtual PicturePtr FromBmp(std::span<const uint8_t> bytes) = 0;
  // A white picture of the given size (sizes below 0 count as 0).
  virtual PicturePtr Blank(int width, int height) = 0;
  // The player's own picture for a payload slot, for experiments that come
  // without pictures; null when there is none.
  virtual PicturePtr BuiltIn(int /*slot*/) { return nullptr; }
};

}  // namespace volt
