/*
 * Draws a pair of coordinate axes through one movable origin, with labelled marks, and stores that
 * origin. Draw shows the bare XOR lines in mode 1 and the full picture in mode 2. MoveBy passes a
 * new origin on to Axes when that is set, so the shared axis origin follows the frame.
 */
#include "optics/scene/reference_frame.h"

#include <algorithm>

#include "platform/io/stream.h"
#include "platform/text/number.h"

namespace optics {

ReferenceFrame::ReferenceFrame(gfx::Canvas* canvas) : DrawObjectUnit(canvas, "ReferenceFrame") { Visible = false; }

void ReferenceFrame::Draw(int mode) {
  if (mode != 1 && mode != 2) return;
  gfx::Canvas& c = *Canvas;
  // An origin far outside the drawing is drawn as if a little outside it.
  const int ox = std::clamp(Trunc(Origin.x), -100000000, 100000000);
  const int oy = std::clamp(Trunc(Origin.y), -100000000, 100000000);
  const gfx::Rect clip = c.ClipRect();
  const int w = clip.right, h = clip.bottom;
  c.pen.width = LineWidth;
  c.pen.style = gfx::PenStyle::Solid;
  auto axes = [&] {
    c.MoveTo(0, oy);
    c.LineTo(w, oy);
    c.MoveTo(ox, 0);
    c.LineTo(ox, h);
  };
  if (mode == 1) {
    c.pen.mode = gfx::PenMode::Xor;
    c.pen.color = RubberColor;
    // Drawing the same XOR lines twice restores the pixels, so a caller can erase them by
    // repeating the call before the origin changes.
    axes();
    return;
  }
  c.pen.mode = gfx::PenMode::Copy;
  c.pen.color = gfx::clRed;
  c.brush.style = gfx::BrushStyle::Clear;
  c.font.color = Color;
  c.font.SetSize(8);
  c.font.name = "Arial";
  c.Ellipse(ox - 2, oy - 2, ox + 2, oy + 2);
  c.TextOut(ox + 2, oy + 2, "0");
  c.pen.color = Color;
  axes();
  auto x_mark = [&](int x) {
    c.MoveTo(x, oy);
    c.LineTo(x, oy - 3);
    c.TextOut(x - 2, oy + 2, text::FloatToStr(x - ox));
  };
  auto y_mark = [&](int y) {
    c.MoveTo(ox, y);
    c.LineTo(ox - 3, y);
    // Screen y grows downwards, so the sign is turned: a mark 50 px above the origin reads 50.
    c.TextOut(ox + 2, y - 2, text::FloatToStr(-(y - oy)));
  };
  // Marks every 50 px from the origin outwards, counted in 64 bits and
  // started at the first visible one, so an origin far outside the drawing
  // neither overflows nor loops over marks that cannot be seen.
  auto first = [](int64_t distance) { return std::max<int64_t>(1, (distance + 49) / 50); };
  // With ox = -120 the distance is 120 and (120 + 49) / 50 gives 3, so the marks start at x = 30,
  // labelled 150. With ox = 20 the quotient is 0, raised to 1 to pass over the origin, and they
  // start at 70.
  for (int64_t x = ox + 50 * first(-int64_t{ox}); x <= w; x += 50) x_mark(static_cast<int>(x));
  for (int64_t x = ox - 50 * first(int64_t{ox} - w); x >= 0; x -= 50) x_mark(static_cast<int>(x));
  for (int64_t y = oy + 50 * first(-int64_t{oy}); y <= h; y += 50) y_mark(static_cast<int>(y));
  for (int64_t y = oy - 50 * first(int64_t{oy} - h); y >= 0; y -= 50) y_mark(static_cast<int>(y));
}

void ReferenceFrame::DrawHandles() { DrawHandleSquare(Origin); }

int ReferenceFrame::HitTest(int x, int y) {
  return Distance(static_cast<float>(x), static_cast<float>(y), Origin.x, Origin.y) < HandleSize / 2 ? kHitHandle
                                                                                                       : kHitNone;
}

ObjectPtr ReferenceFrame::Clone() const { return ObjectPtr(new ReferenceFrame(*this)); }

ObjectPtr ReferenceFrame::CloneOffset(int, int) {
  ObjectPtr copy = Clone();
  // The offset is ignored: the copy keeps the same origin and is drawn at once.
  copy->Draw(2);
  return copy;
}

void ReferenceFrame::MoveBy(int mode, int x, int y) {
  if (mode != 1) return;
  Origin = {static_cast<float>(x), static_cast<float>(y)};
  if (Axes) SetAxisOrigin(*Axes, x, y);
}

bool ReferenceFrame::Save(io::Writer& w) const {
  DrawObjectUnit::Save(w);
  w.WriteFloat32(Origin.x);
  w.WriteFloat32(Origin.y);
  WriteReserved(w);
  return true;
}

bool ReferenceFrame::Load(io::Reader& r) {
  LoadBase(r);
  // One point takes the two floats Save writes, x before y.
  ReadPoints(r, std::span(&Origin, 1));
  ReadReserved(r);
  return true;
}

}  // namespace optics
