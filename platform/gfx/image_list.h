#pragma once
// A list of pictures of one size, as a window's image list holds its tool
// glyphs and object pictures.
#include <vector>

#include "platform/gfx/bitmap.h"

namespace gfx {

class ImageList {
 public:
  ImageList(int width, int height);
  int Width() const { return width_; }
  int Height() const { return height_; }
  int Count() const { return static_cast<int>(images_.size()); }
  // Adds a copy of the picture, stretched to the list's size when its own
  // differs; returns its index.
  int Add(const Bitmap& picture);
  // A copy of image i; an empty bitmap when there is none.
  Bitmap Image(int i) const;

 private:
  int width_, height_;
  std::vector<Bitmap> images_;
};

}  // namespace gfx
