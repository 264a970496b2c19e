#include "platform/gfx/region_frame.h"

#include <algorithm>
#include <vector>

#include "platform/gfx/bitmap.h"

namespace gfx {

void FrameRegion(Canvas& canvas, const Region& region, Color color, int width, int height) {
  if (width < 1 || height < 1) return;
  // Only the part that can reach the canvas: what lies further out than the
  // frame's thickness beyond the canvas cannot change a visible pixel.
  Rect b = region.Bounds();
  const Bitmap& target = canvas.Target();
  b.left = std::max(b.left, -width);
  b.top = std::max(b.top, -height);
  b.right = std::min(b.right, target.Width() + width);
  b.bottom = std::min(b.bottom, target.Height() + height);
  if (b.right < b.left || b.bottom < b.top) return;
  // One cell per pixel of the bounds, with a margin of outside cells around
  // it so that the border test never reads past the mask.
  const int mx = width, my = height;
  const int cols = b.right - b.left + 1 + 2 * mx, rows = b.bottom - b.top + 1 + 2 * my;
  std::vector<uint8_t> inside(static_cast<size_t>(cols) * rows, 0);
  std::vector<std::pair<int, int>> spans;
  for (int y = b.top; y <= b.bottom; ++y) {
    region.RowSpans(y, spans);
    uint8_t* row = &inside[static_cast<size_t>(y - b.top + my) * cols];
    for (const auto& [first, last] : spans) {
      for (int x = std::max(first, b.left); x <= std::min(last, b.right); ++x) row[x - b.left + mx] = 1;
    }
  }
  auto in = [&](int r, int c) { return inside[static_cast<size_t>(r) * cols + c] != 0; };
  for (int r = my; r < rows - my; ++r) {
    for (int c = mx; c < cols - mx; ++c) {
      if (!in(r, c)) continue;
      bool border = false;
      for (int d = 1; d <= width && !border; ++d) border = !in(r, c - d) || !in(r, c + d);
      for (int d = 1; d <= height && !border; ++d) border = !in(r - d, c) || !in(r + d, c);
      if (border) canvas.SetPixel(c - mx + b.left, r - my + b.top, color);
    }
  }
}

}  // namespace gfx
