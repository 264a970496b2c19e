#pragma once
// A vessel's picture as the scene shows it. The scene is drawn again at
// every tick of a run, and an author's picture may be a photo of millions of
// pixels: each drawing turned every pixel of it on the page into the page's
// form and looked whether it was the transparent colour. The part on the
// page is now turned into the page's form once, kept as the runs of pixels
// that show, and each drawing copies the runs; the part is made again only
// when the picture, its place or the page changes. A picture is shown at its
// own size, so the part on the page is all of it that is ever shown there.
// A picture drawn once where it stands (a rendering, each step of a drag) is
// drawn through the canvas: the part is made when it is drawn a second time
// as it was.
#include <cstdint>
#include <vector>

#include "platform/gfx/bitmap.h"
#include "platform/gfx/canvas.h"

namespace thermal {

class ShownPicture {
 public:
  ShownPicture() = default;
  // A copy keeps nothing: it is made for its own picture when first drawn.
  ShownPicture(const ShownPicture&) {}
  ShownPicture& operator=(const ShownPicture&) { return *this; }

  // Draws the picture with its top-left corner at (x, y) onto the canvas's
  // page: the pixels canvas.Draw sets there on a 32-bit page, leaving out
  // its transparent colour when its switch is on, within the canvas's clip.
  // A page other than a 32-bit one, painting turned off, and the first
  // drawing of a picture where it stands go through canvas.Draw itself.
  // Otherwise it is not canvas.Draw: a canvas counting what it would paint
  // (CountInto) gets the pixels, not a count, and (x, y) are not held to
  // canvas.Draw's billion a side (a picture that far off misses the page
  // either way).
  void Draw(gfx::Canvas& canvas, int x, int y, const gfx::Bitmap& picture);
  // How many times the part on a page was made.
  uint64_t Made() const { return made_; }
  // The pixels kept.
  size_t KeptPixels() const { return pixels_.size(); }

 private:
  // A run of pixels that show, on one row of the page.
  struct Run {
    int row, x0, x1;  // x1 past the last pixel
    size_t at;        // where its pixels begin in pixels_
  };
  // Whether the picture is drawn as it was last time.
  bool Same(const gfx::Bitmap& picture, int x, int y, const gfx::Bitmap& page) const;
  // Keeps how the picture is drawn now, letting the runs of another go.
  void Remember(const gfx::Bitmap& picture, int x, int y, const gfx::Bitmap& page);
  void Make(const gfx::Bitmap& picture, int x, int y);

  // How the picture was last drawn, and whether the runs are of that.
  bool kept_ = false;
  const gfx::Bitmap* source_ = nullptr;
  int64_t content_ = 0;
  bool transparent_ = false;
  gfx::Color key_ = 0;
  int x_ = 0, y_ = 0, page_width_ = -1, page_height_ = -1;
  std::vector<Run> runs_;        // row by row, left to right
  std::vector<uint32_t> pixels_;  // the runs' pixels one after the other, as a 32-bit row holds them
  uint64_t made_ = 0;
};

}  // namespace thermal
