/*
 * Fits pictures to size once, as they are added, and never removes or reorders them, so an index
 * keeps its picture.
 */
#include "platform/gfx/image_list.h"

#include <algorithm>

#include "platform/gfx/canvas.h"

namespace gfx {

// Sizes below 1 are raised to 1: (0, -5) makes a list of 1 by 1 pictures.
ImageList::ImageList(int width, int height) : width_(std::max(width, 1)), height_(std::max(height, 1)) {}

int ImageList::Add(const Bitmap& picture) {
  if (picture.Width() == width_ && picture.Height() == height_) {
    images_.push_back(picture);
  } else {
    Bitmap fitted(width_, height_);
    fitted.Canvas().StretchDraw({0, 0, width_, height_}, picture);
    images_.push_back(std::move(fitted));
  }
  return Count() - 1;
}

Bitmap ImageList::Image(int i) const { return i >= 0 && i < Count() ? images_[static_cast<size_t>(i)] : Bitmap(); }

}  // namespace gfx
