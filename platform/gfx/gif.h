#pragma once
// Animated GIF pictures. A GIF is read once into what its frames hold (each
// image's rectangle of palette indices, one byte a pixel, with its palette,
// transparency and disposal) and a frame is composed on the screen the way
// the GIF shows it when it is asked for, so that an animation takes the
// memory of its indices and of one composed frame, not of a 32-bit picture
// for every frame.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/gfx/bitmap.h"

namespace gfx {

class GifImage {
 public:
  GifImage();
  ~GifImage();
  // Copies share the frames read (they never change) and compose on their own.
  GifImage(const GifImage& other);
  GifImage& operator=(const GifImage& other);
  GifImage(GifImage&& other) noexcept;
  GifImage& operator=(GifImage&& other) noexcept;

  // False, leaving the image as it was, for bytes that are no GIF, that are
  // damaged where a frame's size or codes are read, or that would hold more
  // than a decode may (GifPixels against kMaxDecodingPixels).
  bool LoadFromBytes(std::span<const uint8_t> bytes);
  bool LoadFromFile(const std::string& path);
  bool SaveToFile(const std::string& path) const;  // the original bytes

  const std::vector<uint8_t>& Bytes() const;
  int FrameCount() const;
  // Frame i (0 <= i < FrameCount()) as the GIF shows it: a 32-bit bitmap of
  // the screen's size, every image up to it drawn in turn and each put away
  // as its disposal says. A frame is composed once for every copy that
  // shows it (the objects of a page playing one animation), and the bitmap
  // given out shares its pixels: asking for a frame some copy shows costs
  // nothing, and while there are several copies, the two frames composed
  // last are kept for them. The next one after the frame this copy shows costs
  // that frame's rectangle (playback in order), drawn on the screen shown
  // when nothing else holds it, and on a copy of it otherwise, so that a
  // caller playing alone lets go of the bitmap it was given before it asks
  // for the next; any other frame is composed again from the first. Not for
  // use from several threads at once.
  Bitmap Frame(int i) const;
  // Delay of the first frame in hundredths of a second, as stored (0 when none).
  int FirstDelay() const;
  int Width() const;
  int Height() const;
  // Whether `other` holds these very frames (a copy of this image, or of one
  // it was copied from).
  bool SharesFramesWith(const GifImage& other) const;
  // Whether any other image holds these frames.
  bool FramesShared() const;

 private:
  struct Frames;
  struct Composed;
  struct Composer;
  // Frame i composed for this copy, from the frame it shows; null when there
  // is no memory for the screen.
  std::shared_ptr<const Composed> Compose(int i) const;
  bool Load(std::span<const uint8_t> bytes, bool first_frame_only);
  friend std::optional<Bitmap> GifFirstFrame(std::span<const uint8_t> bytes);

  std::shared_ptr<const Frames> frames_;
  std::unique_ptr<Composer> composer_;
};

// What a GifImage read from these bytes keeps, in pixels of four bytes: the
// composed frame (the screen), a copy of the screen when a frame is to be
// put back as it was before it was drawn, and every image's indices at a
// byte a pixel with its frame's record; an image whose codes give more
// pixels than its area also weighs each pixel beyond it, which its decoder
// goes through. From the headers and the codes alone: nothing is decoded.
// The screen when the file holds no image; 0 when it is no GIF.
uint64_t GifPixels(std::span<const uint8_t> bytes);
// The screen's pixels alone: the size of every frame the GIF shows, its
// first included; 0 when the bytes are too short to give it.
uint64_t GifScreenPixels(std::span<const uint8_t> bytes);

// What a GifImage read from these bytes holds, from the headers and the
// codes alone: the frames every copy shares (the file, every image's
// indices that land on the screen, each frame's record), and for each
// frame composed the screen in 32 bits, with as much again beside it where
// a frame is put back as it was before it. All 0 when it is no GIF.
struct GifHeld {
  uint64_t frames_bytes = 0;
  uint64_t screen_pixels = 0;
  int frames = 0;
  bool restores = false;
};
GifHeld WeighGif(std::span<const uint8_t> bytes);

// The first frame of a GIF, as GifImage::Frame(0) gives it, decoding only
// the first image; nothing when a GifImage would refuse the bytes.
std::optional<Bitmap> GifFirstFrame(std::span<const uint8_t> bytes);

}  // namespace gfx
