/*
 * Paints a picture by copying ready-made runs of its visible pixels once it has been drawn the
 * same way twice in a row. Draw compares each call with the state kept from the last one. On a
 * difference Remember stores the new state and drops the runs, and the canvas paints. The next
 * equal call has Make build the runs from that stored place, key and page size, so Remember must
 * come first; later calls only clip and copy.
 */
#include "thermal/partitions/shown_picture.h"

#include <algorithm>
#include <cstring>

#include "platform/gfx/pixel_rows.h"
#include "platform/gfx/raster.h"
#include "platform/gfx/row_pixels.h"

namespace thermal {

bool ShownPicture::Same(const gfx::Bitmap& picture, int x, int y, const gfx::Bitmap& page) const {
  return source_ == &picture && content_ == picture.ContentKey() && transparent_ == picture.transparent &&
         (!transparent_ || key_ == picture.TransparentKey()) && x_ == x && y_ == y &&
         page_width_ == page.Width() && page_height_ == page.Height();
}

void ShownPicture::Remember(const gfx::Bitmap& picture, int x, int y, const gfx::Bitmap& page) {
  source_ = &picture;
  content_ = picture.ContentKey();
  transparent_ = picture.transparent;
  key_ = transparent_ ? picture.TransparentKey() : 0;
  x_ = x;
  y_ = y;
  page_width_ = page.Width();
  page_height_ = page.Height();
  kept_ = false;
  runs_.clear();
  pixels_.clear();
  runs_.shrink_to_fit();
  pixels_.shrink_to_fit();
}

void ShownPicture::Make(const gfx::Bitmap& picture, int x, int y) {
  // Set before the early return, so a picture wholly off the page counts as made, with no runs,
  // and is not tried again.
  kept_ = true;
  ++made_;
  // Sums are 64-bit because x plus the width can exceed an int. With x = -30, a width of 100 and a
  // page of 50, left is 0, right is 50, and reading starts 30 pixels into each row.
  const int64_t left = std::max<int64_t>(x, 0), top = std::max<int64_t>(y, 0);
  const int64_t right = std::min<int64_t>(int64_t{x} + picture.Width(), page_width_);
  const int64_t bottom = std::min<int64_t>(int64_t{y} + picture.Height(), page_height_);
  if (left >= right || top >= bottom) return;
  const auto count = static_cast<int>(right - left);
  const int bits = picture.PixelFormat();
  const uint32_t key = gfx::raster::DeviceValue(32, key_);
  auto shows = [&](uint32_t pixel) { return !transparent_ || (pixel & gfx::kColourBits) != key; };
  pixels_.resize(static_cast<size_t>(count) * static_cast<size_t>(bottom - top));
  size_t kept = 0;
  for (int64_t py = top; py < bottom; ++py) {
    // The row goes where its pixels are kept, and those that do not show
    // are passed over as the next ones move down.
    uint32_t* row = pixels_.data() + kept;
    const uint8_t* in = picture.ScanLine(static_cast<int>(py - y)) + (left - x) * (bits / 8);
    gfx::raster::CopyPixelRun(in, bits, reinterpret_cast<uint8_t*>(row), 32, count);
    for (int i = 0; i < count;) {
      if (!shows(row[i])) {
        ++i;
        continue;
      }
      const int start = i;
      while (i < count && shows(row[i])) ++i;
      // The ranges may overlap, hence memmove. If pixels 2 to 4 and 6 of the first row show, the
      // runs go to 0 and 3, overwriting only pixels already examined.
      if (row + start != pixels_.data() + kept) std::memmove(pixels_.data() + kept, row + start, 4 * static_cast<size_t>(i - start));
      runs_.push_back({static_cast<int>(py), static_cast<int>(left) + start, static_cast<int>(left) + i, kept});
      kept += static_cast<size_t>(i - start);
    }
  }
  pixels_.resize(kept);
  pixels_.shrink_to_fit();
}

void ShownPicture::Draw(gfx::Canvas& canvas, int x, int y, const gfx::Bitmap& picture) {
  gfx::Bitmap& page = canvas.Target();
  const bool same = Same(picture, x, y, page);
  if (!same) Remember(picture, x, y, page);
  if (page.PixelFormat() != 32 || gfx::PaintingOff() || picture.Empty() || page.Empty() || !same) {
    canvas.Draw(x, y, picture);
    return;
  }
  if (!kept_) Make(picture, x, y);
  const gfx::Rect clip = canvas.ClipRect();
  // Make appends runs in row order, which this binary search relies on.
  auto run = std::lower_bound(runs_.begin(), runs_.end(), clip.top, [](const Run& r, int row) { return r.row < row; });
  if (run == runs_.end() || run->row >= clip.bottom) return;
  // The rows lie one after the other.
  uint8_t* const first_row = page.ScanLine(0);
  // A signed distance, so rows may lie in either direction in memory; a one-row page has no second
  // row to measure.
  const ptrdiff_t stride = page.Height() > 1 ? page.ScanLine(1) - first_row : 0;
  for (; run != runs_.end() && run->row < clip.bottom; ++run) {
    const int x0 = std::max(run->x0, clip.left), x1 = std::min(run->x1, clip.right);
    if (x0 >= x1) continue;
    gfx::CopyPixels<false>(reinterpret_cast<const uint8_t*>(pixels_.data() + run->at + (x0 - run->x0)),
                      first_row + stride * run->row + 4 * x0, static_cast<size_t>(x1 - x0), gfx::kColourBits);
  }
}

}  // namespace thermal
