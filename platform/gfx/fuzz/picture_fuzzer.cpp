// Picture bytes from files and payloads: BMP, JPEG and GIF readers must
// refuse anything malformed without crashing or running away with memory.
// An input is decoded once, by the reader its signature picks: decoding it
// again through the picture loader doubled the cost of every input. The
// other readers still see it and must refuse it at the signature.
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/gfx/bitmap.h"
#include "platform/gfx/picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  const gfx::PictureType type = gfx::SniffPictureType(bytes);
  if (type == gfx::PictureType::Gif) {
    // Every frame, not only the first that the picture loader keeps.
    gfx::GifImage gif;
    if (gif.LoadFromBytes(bytes)) (void)gif.Frame(gif.FrameCount() - 1).Pixel(0, 0);
  } else if (const auto picture = gfx::LoadPicture(bytes)) {
    if (type == gfx::PictureType::Bmp) (void)picture->ToBmpBytes();
    (void)picture->Pixel(0, 0);
  }
  if (type != gfx::PictureType::Bmp) {
    gfx::Bitmap bmp;
    if (bmp.LoadFromBmpBytes(bytes)) __builtin_trap();
  }
  if (type != gfx::PictureType::Jpeg && gfx::DecodeJpeg(bytes).bitmap) __builtin_trap();
  if (type != gfx::PictureType::Gif) {
    gfx::GifImage gif;
    if (gif.LoadFromBytes(bytes)) __builtin_trap();
  }
  return 0;
}
