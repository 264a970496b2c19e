// Picture bytes from files and payloads: BMP, JPEG and GIF readers must
// refuse anything malformed without crashing or running away with memory.
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/gfx/bitmap.h"
#include "platform/gfx/picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  gfx::Bitmap bmp;
  if (bmp.LoadFromBmpBytes(bytes)) (void)bmp.ToBmpBytes();
  const gfx::JpegResult jpeg = gfx::DecodeJpeg(bytes);
  if (jpeg.bitmap) (void)jpeg.bitmap->Pixel(0, 0);
  gfx::GifImage gif;
  if (gif.LoadFromBytes(bytes)) (void)gif.Frame(gif.FrameCount() - 1).Pixel(0, 0);
  (void)gfx::LoadPicture(bytes);
  return 0;
}
