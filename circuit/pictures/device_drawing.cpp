/*
 * Chooses the bitmap a picture should show and copies it into the work image, which device
 * pictures may paint on before the common drawing.
 */
#include "circuit/pictures/device_drawing.h"

#include "circuit/pictures/drawing.h"

namespace circuit {

const gfx::Bitmap* ViewFrame(const Graphics_Entity& picture, size_t index) {
  const std::vector<gfx::Bitmap>& rendered = picture.RenderedFrames();
  // Once rendered frames exist they alone count: an index past their end gives null, with no
  // fallback to the original frames. The pointer refers to the picture's own storage, so it must
  // not be kept after that changes.
  if (!rendered.empty()) return index < rendered.size() ? &rendered[index] : nullptr;
  const auto& frames = picture.IsSymbolView() ? picture.SymbolFrames() : picture.PictureFrames();
  return index < frames.size() ? frames[index] : nullptr;
}

bool ShowViewFrame(Graphics_Entity& picture, size_t index) {
  const gfx::Bitmap* frame = ViewFrame(picture, index);
  // On failure the work image keeps its earlier content.
  if (frame == nullptr) return false;
  CopyBitmap(*frame, picture.WorkImage());
  return true;
}

void ShowCurrentImage(Graphics_Entity& picture) {
  if (const gfx::Bitmap* image = picture.RenderedImage()) {
    // The rendered image is kept unturned; the work image shows the turns.
    if (picture.Turn() != 0) {
      picture.WorkImage() = TurnBitmap(*image, picture.Turn());
    } else {
      CopyBitmap(*image, picture.WorkImage());
    }
  } else if (const gfx::Bitmap* frame = picture.CurrentFrame()) {
    CopyBitmap(*frame, picture.WorkImage());
  }
}

}  // namespace circuit
