/*
 * Draws lines, shapes, text and pictures on a bitmap or, when work_ is set, adds up units of work
 * instead. Aliased shapes are worked out as pixels and runs and written straight into the rows
 * that PrepareTarget hands out; text and the smooth shapes go through a QPainter that stays open
 * on the image from one call to the next. The two must not overlap, so PrepareTarget ends the
 * painter with Flush first. Pen, brush and font are read at each call, and MoveTo, LineTo, Line
 * and TextOut share one pen position.
 */
#include "platform/gfx/canvas.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>

#include "platform/gfx/bitmap.h"
#include "platform/gfx/fonts.h"
#include "platform/gfx/qt_access.h"
#include "platform/gfx/pixel_rows.h"
#include "platform/gfx/polygon_rows.h"
#include "platform/gfx/raster.h"

namespace gfx {

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

// How far apart two coordinates are, without overflowing.
double Apart(int a, int b) { return std::abs(static_cast<double>(b) - a); }

// Windows' MulDiv: the product divided with rounding half away from
// zero, here in a width that holds any product of ints.
int64_t MulDiv(int a, int b, int c) {
  // Half a unit is added away from zero before the fraction is cut: 13.5 gives 14 and -13.5 gives
  // -14, so a size and its negative round alike.
  const double v = static_cast<double>(a) * b / c;
  return static_cast<int64_t>(v < 0 ? std::ceil(v - 0.5) : std::floor(v + 0.5));
}

// Dash patterns of cosmetic styled pens, in pixels (on, off, on, off, ...).
std::span<const int> DashPattern(PenStyle style) {
  // Lengths alternate between drawn and left out, starting drawn. The sums are 24, 6, 24 and 24,
  // within the 32 steps that Stroke's table of a pattern can hold.
  static constexpr int kDash[] = {18, 6};
  static constexpr int kDot[] = {3, 3};
  static constexpr int kDashDot[] = {9, 6, 3, 6};
  static constexpr int kDashDotDot[] = {9, 3, 3, 3, 3, 3};
  switch (style) {
    case PenStyle::Dash:
      return kDash;
    case PenStyle::Dot:
      return kDot;
    case PenStyle::DashDot:
      return kDashDot;
    case PenStyle::DashDotDot:
      return kDashDotDot;
    default:
      return {};
  }
}

// Folds the step into one period and walks the lengths: step 20 of {18, 6} passes the 18 and lands
// 2 into the gap, while step 25 is 1 into the next dash. The total must be the pattern's sum and
// not 0, as it divides.
bool PatternOn(std::span<const int> pattern, int total, int64_t step) {
  int pos = static_cast<int>(step % total);
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pos < pattern[i]) return i % 2 == 0;
    pos -= pattern[i];
  }
  return true;
}

// Positions far outside any bitmap are pulled in to where arithmetic on
// them cannot overflow; nothing there is visible either way.
int Far(int v) { return std::clamp(v, -1000000000, 1000000000); }

// fmod keeps the sign of its argument, so a negative angle gets a full turn added: -π/2 becomes
// 3π/2. The result can then be compared with a sweep counted from 0.
double Mod2Pi(double a) {
  a = std::fmod(a, kTwoPi);
  return a < 0 ? a + kTwoPi : a;
}

QColor ToQColor(Color c) {
  c = ColorToRgb(c);
  return QColor(GetR(c), GetG(c), GetB(c));
}

}  // namespace

// --- Font ----------------------------------------------------------------------

// A height past any picture (a lesson may store any int) is kept at the far
// bound of positions, where the text is drawn as the positions are clipped
// and a place plus the text's height still is an int.
void Font::SetHeight(int height) { height_ = Clip(height); }
// Point sizes are stored as negative heights, hence the sign changes: 12 points store -16 (12 x 96
// / 72), and -16 reads back as 12. Rounding survives the way back too: 10 points store -13, which
// is 9.75 points and reads as 10.
int Font::Size() const { return static_cast<int>(-MulDiv(height_, 72, 96)); }
void Font::SetSize(int points) { height_ = Clip(-MulDiv(points, 96, 72)); }

// --- Canvas internals ----------------------------------------------------------

struct Canvas::Impl {
  // Left open on the bitmap's image after text or smooth drawing, so that a row of such calls
  // begins it once. Canvas::Flush ends it.
  QPainter painter;
  raster::SpanSet fill;
  raster::SpanSet outline;
  std::vector<int> columns;

  // Font cache: the QFont and metrics of the last font used.
  bool font_valid = false;
  std::string font_name;
  int font_height = 0;
  unsigned font_style = 0;
  QFont qfont;
  std::unique_ptr<QFontMetrics> metrics;
  // The extent of the text measured last in that font: scenes measure the
  // same label or default text for each of thousands of objects.
  bool extent_valid = false;
  // Belongs to the font above: EnsureFont drops it when the font changes, as the same text would
  // then have another width.
  std::string extent_text;
  int extent_width = 0;

  // The target as the rasterizer sees it, valid for one drawing call: rows
  // of the bitmap and the clip box (bitmap bounds and the clip rectangle).
  struct Surface {
    uint8_t* data = nullptr;
    qsizetype stride = 0;
    int bits = 32;
    // Left and top belong to the clip, right and bottom do not, while spans include both their
    // ends; hence the - 1 wherever the two meet.
    Rect clip;
    bool Empty() const { return clip.left >= clip.right || clip.top >= clip.bottom; }
    uint8_t* Row(int y) { return data + y * stride; }
  };
};

namespace {

using Surface = Canvas::Impl::Surface;

void ApplySpans(Surface& t, const raster::SpanSet& spans, raster::SpanFn fn, uint32_t value) {
  for (const raster::Span& s : spans.Spans()) {
    if (s.y < t.clip.top || s.y >= t.clip.bottom) continue;
    const int x0 = std::max(s.x0, t.clip.left), x1 = std::min(s.x1, t.clip.right - 1);
    if (x0 <= x1) fn(t.Row(s.y), x0, x1, value);
  }
}

// Keeps the pixels of spans whose direction from (cx, cy) lies within the
// counter-clockwise sweep from start.
void FilterByAngle(const raster::SpanSet& in, raster::SpanSet& out, double cx, double cy, double start,
                   double sweep, const Rect& clip) {
  for (const raster::Span& s : in.Spans()) {
    // Only the visible part is examined: a huge ellipse can have very long rows.
    const int x0 = std::max(s.x0, clip.left), x1 = std::min(s.x1, clip.right - 1);
    int run = -1;
    // One step past the end, where inside stays false, closes a run that reaches the last pixel.
    for (int x = x0; x <= x1 + 1; ++x) {
      bool inside = false;
      if (x <= x1) {
        // Directions are taken from pixel centres, with dy turned over because rows count
        // downwards while the angles run counter-clockwise. The centre itself has no direction and
        // is kept in any sweep; the tiny allowance keeps pixels on the closing radial that
        // rounding would push past it.
        const double dx = x + 0.5 - cx, dy = s.y + 0.5 - cy;
        inside = (dx == 0 && dy == 0) || Mod2Pi(std::atan2(-dy, dx) - start) <= sweep + 1e-12;
      }
      if (inside && run < 0) run = x;
      if (!inside && run >= 0) {
        out.Add(s.y, run, x - 1);
        run = -1;
      }
    }
  }
}

}  // namespace

namespace {
// One switch shared by the canvases. Direct drawing then gets an empty surface, text and smooth
// drawing give up before touching the painter, and text measures as 0 by 0. Work is still counted,
// since work_ is looked at first, and SetPixel does not ask the switch here.
bool painting_off = false;
}  // namespace

void SetPaintingOff(bool off) { painting_off = off; }
bool PaintingOff() { return painting_off; }

// Every bitmap has a canvas and most never draw (a frame's copies, a tool
// with painting off): the painter and the font behind a canvas are made on
// its first drawing.
Canvas::Canvas(gfx::Bitmap& bitmap) : bitmap_(&bitmap) {}

Canvas::Impl& Canvas::Drawing() {
  if (!impl_) impl_ = std::make_unique<Impl>();
  return *impl_;
}

// The painter has to end while the image it paints on still exists. Bitmap declares canvas_ after
// data_, so the canvas is destroyed first.
Canvas::~Canvas() { Flush(); }

// Flushed before the switch, since an open painter belongs to the old bitmap's image and PaintText
// would go on painting there: it begins a new one only when none is active.
void Canvas::Rebind(gfx::Bitmap& bitmap) {
  Flush();
  bitmap_ = &bitmap;
}

void Canvas::Flush() {
  if (impl_ && impl_->painter.isActive()) impl_->painter.end();
}

void Canvas::SetClipRect(const Rect& r) {
  clip_rect_ = {std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
                std::max(r.top, r.bottom)};
  clipped_ = true;
}

// Needs work_ set. SetPixel, which passes 0 units, is charged for the call alone.
void Canvas::Count(uint64_t units) {
  work_->Add(paint_work::kCall);
  work_->Add(units);
}

// In counting mode the frame takes the place of the bitmap's bounds. Where the clip rectangle
// misses the box, the result has its left past its right or its top past its bottom, which callers
// treat as empty and not as corners to swap.
Rect Canvas::ClipRect() const {
  Rect box = work_ ? work_->frame : Rect{0, 0, bitmap_->Width(), bitmap_->Height()};
  if (clipped_) {
    box = {std::max(box.left, clip_rect_.left), std::max(box.top, clip_rect_.top),
           std::min(box.right, clip_rect_.right), std::min(box.bottom, clip_rect_.bottom)};
  }
  return box;
}

namespace {

// The painter is ended first, because rows are about to be written without its knowledge. With no
// image, or with painting off, the surface keeps its null data and default clip, so callers ask
// Empty or apply the clip before they use Row.
Surface PrepareTarget(Canvas& canvas) {
  canvas.Flush();
  Surface t;
  QImage& image = canvas.Target().Data().image;
  if (image.isNull() || painting_off) return t;
  t.data = image.bits();  // detaches a shared image once, not per row
  t.stride = image.bytesPerLine();
  t.bits = canvas.Target().PixelFormat();
  t.clip = canvas.ClipRect();
  return t;
}

bool PenVisible(const Pen& pen) { return pen.style != PenStyle::Clear; }
bool BrushVisible(const Brush& brush) { return brush.style != BrushStyle::Clear; }

}  // namespace

// Strokes the segments between consecutive points (and back to the first
// when closed), each without its last pixel for one-pixel pens.
static void Stroke(Canvas& c, Canvas::Impl& impl, std::span<const Point> pts, bool closed) {
  if (!PenVisible(c.pen) || pts.empty()) return;
  Surface t = PrepareTarget(c);
  if (t.Empty()) return;
  const raster::SpanFn fn = raster::SelectSpanFn(t.bits, c.pen.mode);
  const uint32_t pen_value = raster::DeviceValue(t.bits, ColorToRgb(c.pen.color));
  const size_t n = pts.size();
  // A closed figure has one segment more than an open one, the last leading back to the first
  // point through the modulo below: 4 points give 4 segments closed and 3 open.
  const size_t segments = closed ? n : n - 1;
  if (c.pen.width <= 1) {
    const std::span<const int> pattern = DashPattern(c.pen.style);
    int total = 0;
    for (int p : pattern) total += p;
    // Gaps of a styled pen are painted in the brush colour unless the brush is Clear, when the
    // pixels beneath show through.
    const bool opaque_gaps = BrushVisible(c.brush);
    const uint32_t gap_value = raster::DeviceValue(t.bits, ColorToRgb(c.brush.color));
    // Steps walked so far, so that a pattern runs on round the corners. It starts at 0 in each
    // call: a Polyline keeps its rhythm, while separate LineTo calls each begin with a fresh dash.
    int64_t phase = 0;
    if (total == 0 && t.bits == 32 && c.pen.mode == PenMode::Copy) {
      // The common solid copy pen on 32 bits: plain stores.
      const uint32_t v = 0xFF000000u | pen_value;
      for (size_t i = 0; i < segments; ++i) {
        const Point a = pts[i], b = pts[(i + 1) % n];
        raster::LineWalk(a.x, a.y, b.x, b.y, t.clip,
                         [&](int x, int y, int64_t) { reinterpret_cast<uint32_t*>(t.Row(y))[x] = v; });
      }
      return;
    }
    constexpr int kLongestPattern = 32;
    if (total > 0 && total <= kLongestPattern && t.bits == 32 && c.pen.mode == PenMode::Copy) {
      // A styled copy pen on 32 bits (the optics players' dotted construction
      // lines, hundreds of pixels each): plain stores, and the place in the
      // pattern carried from one pixel to the next instead of found again.
      std::array<bool, kLongestPattern> on{};
      for (int k = 0; k < total; ++k) on[static_cast<size_t>(k)] = PatternOn(pattern, total, k);
      const uint32_t pen_pixel = 0xFF000000u | pen_value, gap_pixel = 0xFF000000u | gap_value;
      for (size_t i = 0; i < segments; ++i) {
        const Point a = pts[i], b = pts[(i + 1) % n];
        int64_t next = -1;
        int at = 0;
        raster::LineWalk(a.x, a.y, b.x, b.y, t.clip, [&](int x, int y, int64_t step) {
          // The walk may pass over clipped pixels, so the place is taken anew when a step does not
          // follow the last one; next starts at -1, so each segment's first pixel goes this way
          // too.
          if (step != next) at = static_cast<int>((phase + step) % total);
          uint32_t* row = reinterpret_cast<uint32_t*>(t.Row(y));
          if (on[static_cast<size_t>(at)]) {
            row[x] = pen_pixel;
          } else if (opaque_gaps) {
            row[x] = gap_pixel;
          }
          next = step + 1;
          if (++at == total) at = 0;
        });
        // A line takes as many steps as its longer side: from (0, 0) to (10, 4) the phase grows by
        // 10. The whole length is added even when part was clipped, so the pattern does not shift
        // with the clip. Widened to 64 bits because two ints can lie further apart than an int
        // holds.
        phase += std::max(std::abs(int64_t{b.x} - a.x), std::abs(int64_t{b.y} - a.y));
      }
      return;
    }
    for (size_t i = 0; i < segments; ++i) {
      const Point a = pts[i], b = pts[(i + 1) % n];
      raster::LineWalk(a.x, a.y, b.x, b.y, t.clip, [&](int x, int y, int64_t step) {
        // Testing total first also keeps PatternOn from dividing by 0 for a solid pen.
        if (total == 0 || PatternOn(pattern, total, phase + step)) {
          fn(t.Row(y), x, x, pen_value);
        } else if (opaque_gaps) {
          fn(t.Row(y), x, x, gap_value);
        }
      });
      phase += std::max(std::abs(int64_t{b.x} - a.x), std::abs(int64_t{b.y} - a.y));
    }
    return;
  }
  // Wide pens: the union of round-capped segments, so that each pixel is
  // written once however the segments overlap.
  const double r = c.pen.width / 2.0;
  // An odd width is centred on the pixel's middle, an even one on its edge: width 3 at x = 10
  // reaches from 9 to 12, three pixels, and width 4 from 8 to 12, four. Dash styles are not looked
  // at here, so wide pens draw solid.
  const double shift = c.pen.width % 2 == 1 ? 0.5 : 0.0;
  impl.outline.Clear();
  for (size_t i = 0; i < segments; ++i) {
    const Point a = pts[i], b = pts[(i + 1) % n];
    raster::AddCapsule(impl.outline, a.x + shift, a.y + shift, b.x + shift, b.y + shift, r, t.clip.top,
                       t.clip.bottom);
  }
  if (n == 1) {
    raster::AddCapsule(impl.outline, pts[0].x + shift, pts[0].y + shift, pts[0].x + shift, pts[0].y + shift,
                       r, t.clip.top, t.clip.bottom);
  }
  // Merging must come before writing: in a pen mode that mixes with what lies beneath, a pixel
  // written twice could come out different.
  impl.outline.Normalize();
  ApplySpans(t, impl.outline, fn, pen_value);
}

void Canvas::MoveTo(int x, int y) { pen_pos_ = {x, y}; }

void Canvas::LineTo(int x, int y) {
  const Point pts[2] = {pen_pos_, {x, y}};
  if (work_) {
    Count(paint_work::Stroke(pts, false, pen.width, work_->frame));
  } else {
    Stroke(*this, Drawing(), pts, false);
  }
  // Moved on in counting mode too, so that the next LineTo is weighed from the right place.
  pen_pos_ = {x, y};
}

void Canvas::Polyline(std::span<const Point> points) {
  if (points.size() < 2) return;
  if (work_) return Count(paint_work::Stroke(points, false, pen.width, work_->frame));
  Stroke(*this, Drawing(), points, false);
}

// The fill goes first and the outline over it, both in the pen's mode. Two points enclose nothing,
// so they are only stroked, there and back.
void Canvas::Polygon(std::span<const Point> points) {
  if (points.size() < 2) return;
  if (work_) {
    const bool fill = BrushVisible(brush) && points.size() >= 3;
    return Count((fill ? paint_work::PolygonFill(points, work_->frame) : 0) +
                 (PenVisible(pen) ? paint_work::Stroke(points, true, pen.width, work_->frame) : 0));
  }
  Surface t = PrepareTarget(*this);
  if (t.Empty()) return;
  Impl& d = Drawing();
  if (BrushVisible(brush) && points.size() >= 3) {
    int top = points[0].y, bottom = points[0].y;
    for (const Point& p : points) {
      top = std::min(top, p.y);
      bottom = std::max(bottom, p.y);
    }
    d.fill.Clear();
    raster::PolygonRows(points, FillMode::Alternate, std::max(top, t.clip.top),
                        std::min(bottom, t.clip.bottom), d.fill);
    ApplySpans(t, d.fill, raster::SelectSpanFn(t.bits, pen.mode),
               raster::DeviceValue(t.bits, ColorToRgb(brush.color)));
  }
  Stroke(*this, d, points, true);
}

void Canvas::PolyBezier(std::span<const Point> points) {
  // Flattened to one polyline and stroked in a single call, so that a dash pattern runs through
  // the whole curve and overlapping pieces of a wide pen are merged.
  const std::vector<Point> line = FlattenBezier(points);
  if (line.size() < 2) return;
  if (work_) return Count(paint_work::Stroke(line, false, pen.width, work_->frame));
  Stroke(*this, Drawing(), line, false);
}

void Canvas::FillRegion(const Region& region) {
  if (!BrushVisible(brush)) return;
  if (work_) {
    // Weighed by the bounding box, so a region with holes or gaps counts as though it were full.
    const Rect b = region.Bounds();
    return Count(
        paint_work::Area(static_cast<double>(b.Width64()), static_cast<double>(b.Height64()), work_->frame));
  }
  Surface t = PrepareTarget(*this);
  if (t.Empty()) return;
  Impl& d = Drawing();
  const Rect b = region.Bounds();
  d.fill.Clear();
  std::vector<std::pair<int, int>> row;
  for (int y = std::max(b.top, t.clip.top); y < std::min(b.bottom, t.clip.bottom); ++y) {
    region.RowSpans(y, row);
    for (const auto& [first, last] : row) d.fill.Add(y, first, last);
  }
  // Copies whatever the pen's mode, as FillRect does; Polygon, Rectangle and Ellipse fill in the
  // pen's mode.
  ApplySpans(t, d.fill, raster::SelectSpanFn(t.bits, PenMode::Copy),
             raster::DeviceValue(t.bits, ColorToRgb(brush.color)));
}

// What Rectangle draws with, worked out once for any number of boxes.
struct RectanglePaint {
  raster::SpanFn fn;
  bool pen_on, brush_on;
  // outset is how far the frame reaches beyond the box's edges: half the pen rounded down, or 0
  // for InsideFrame.
  int width, outset;
  uint32_t pen_value, brush_value;
};

// One box of Rectangle on a target already made ready.
static void RectangleOn(Surface& t, const RectanglePaint& p, int x1, int y1, int x2, int y2) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  const raster::SpanFn fn = p.fn;
  const bool pen_on = p.pen_on;
  const int w = p.width, o = p.outset;
  // Frame: the band between the outer box and the inner box.
  const int64_t ox1 = int64_t{x1} - o, oy1 = int64_t{y1} - o, ox2 = int64_t{x2} + o, oy2 = int64_t{y2} + o;
  // With a pen of 3 and an outset of 1, a box from 10 to 20 has its outer edges at 9 and 21 and
  // its inner ones at 12 and 18: 3 pixels on each side. Corners near the ends of int would
  // overflow in less than 64 bits.
  const int64_t ix1 = ox1 + w, iy1 = oy1 + w, ix2 = ox2 - w, iy2 = oy2 - w;
  const int64_t cl = t.clip.left, cr = t.clip.right, ct = t.clip.top, cb = t.clip.bottom;
  // Brings a 64-bit column back to int. One place outside the clip on either side is kept, so a
  // run that lies off the clip ends up with its start after its end and is skipped.
  auto clamp_x = [&](int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, cl - 1, cr)); };
  if (p.brush_on) {
    // Without a pen the filled area is one pixel narrower and lower, as in GDI.
    const int64_t fx1 = pen_on ? ix1 : x1, fy1 = pen_on ? iy1 : y1;
    // A box from 10 to 20 without a pen fills 10 to 18: fx2 is 19, and the last pixel is one less.
    const int64_t fx2 = pen_on ? ix2 : int64_t{x2} - 1, fy2 = pen_on ? iy2 : int64_t{y2} - 1;
    const uint32_t v = p.brush_value;
    for (int64_t y = std::max<int64_t>(fy1, ct); y < std::min<int64_t>(fy2, cb); ++y) {
      const int a = clamp_x(std::max<int64_t>(fx1, cl)), b = clamp_x(std::min<int64_t>(fx2, cr) - 1);
      if (a <= b) fn(t.Row(static_cast<int>(y)), a, b, v);
    }
  }
  if (!pen_on || ox2 <= ox1 || oy2 <= oy1) return;
  const uint32_t v = p.pen_value;
  const int a = clamp_x(std::max<int64_t>(ox1, cl)), b = clamp_x(std::min<int64_t>(ox2, cr) - 1);
  for (int64_t y = std::max<int64_t>(oy1, ct); y < std::min<int64_t>(oy2, cb); ++y) {
    uint8_t* row = t.Row(static_cast<int>(y));
    // Rows between the inner edges get a left and a right piece, each held within the outer edges.
    // The other rows, and all rows when the inner box has no width, get one full run.
    if (y >= iy1 && y < iy2 && ix1 < ix2) {
      const int l = clamp_x(std::min<int64_t>(ix1, cr) - 1), r = clamp_x(std::max<int64_t>(ix2, cl));
      if (a <= std::min(l, b)) fn(row, a, std::min(l, b), v);
      if (std::max(r, a) <= b) fn(row, std::max(r, a), b, v);
    } else if (a <= b) {
      fn(row, a, b, v);
    }
  }
}

void Canvas::Rectangle(int x1, int y1, int x2, int y2) {
  const Rect box{x1, y1, x2, y2};
  Rectangles({&box, 1});
}

void Canvas::Rectangles(std::span<const Rect> boxes) {
  if (work_) {
    // Every row of each box is visited for its frame.
    for (const Rect& r : boxes) {
      const double w = std::fabs(static_cast<double>(r.right) - r.left),
                   h = std::fabs(static_cast<double>(r.bottom) - r.top), pen_width = std::max(pen.width, 1);
      const uint64_t fill = BrushVisible(brush) ? paint_work::Area(w, h, work_->frame) : 0;
      const uint64_t frame =
          PenVisible(pen) ? paint_work::Ellipse(w, h, pen_width, false, false, work_->frame) : 0;
      Count(fill + frame);
    }
    return;
  }
  Surface t = PrepareTarget(*this);
  if (t.Empty()) return;
  const int w = std::max(pen.width, 1);
  const RectanglePaint paint{raster::SelectSpanFn(t.bits, pen.mode),
                             PenVisible(pen),
                             BrushVisible(brush),
                             w,
                             pen.style == PenStyle::InsideFrame ? 0 : w / 2,
                             raster::DeviceValue(t.bits, ColorToRgb(pen.color)),
                             raster::DeviceValue(t.bits, ColorToRgb(brush.color))};
  if (paint.pen_on && paint.width == 1 && t.bits == 32 && pen.mode == PenMode::Copy) {
    // Boxes of one or two pixels a side with a one-pixel pen (dots) are
    // their frame alone, every pixel of it the pen's: stored straight.
    const uint32_t v = 0xFF000000u | paint.pen_value;
    const Rect clip = t.clip;
    for (const Rect& r : boxes) {
      const int x1 = std::min(r.left, r.right), x2 = std::max(r.left, r.right);
      const int y1 = std::min(r.top, r.bottom), y2 = std::max(r.top, r.bottom);
      // In 64 bits: a box may span the whole of the ints.
      const int64_t w = int64_t{x2} - x1, h = int64_t{y2} - y1;
      // A side of 2 or less leaves no room inside a one-pixel frame, so the brush would not show;
      // larger boxes go the general way.
      if (w > 2 || h > 2) {
        RectangleOn(t, paint, r.left, r.top, r.right, r.bottom);
        continue;
      }
      // The test on w and h keeps boxes without area from storing a pixel; they fall through to
      // the loops below, which then run over nothing.
      if (x1 >= clip.left && x2 <= clip.right && y1 >= clip.top && y2 <= clip.bottom && w > 0 && h > 0) {
        // Wholly inside: the one, two or four pixels without a test each.
        uint32_t* p = reinterpret_cast<uint32_t*>(t.Row(y1)) + x1;
        p[0] = v;
        if (w == 2) p[1] = v;
        if (h == 2) {
          p = reinterpret_cast<uint32_t*>(t.Row(y1 + 1)) + x1;
          p[0] = v;
          if (w == 2) p[1] = v;
        }
        continue;
      }
      const int a = std::max(x1, clip.left), b = std::min(x2, clip.right);
      for (int y = std::max(y1, clip.top); y < std::min(y2, clip.bottom); ++y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(t.Row(y));
        for (int x = a; x < b; ++x) row[x] = v;
      }
    }
    return;
  }
  for (const Rect& r : boxes) RectangleOn(t, paint, r.left, r.top, r.right, r.bottom);
}

void Canvas::FillRect(const Rect& r) {
  if (!BrushVisible(brush)) return;
  if (work_) return Count(paint_work::Area(Apart(r.left, r.right), Apart(r.top, r.bottom), work_->frame));
  Surface t = PrepareTarget(*this);
  // Corners may come in either order; right and bottom are left out, so 2 to 5 fills 2, 3 and 4.
  const int x0 = std::max(std::min(r.left, r.right), t.clip.left);
  const int x1 = std::min(std::max(r.left, r.right), t.clip.right) - 1;
  const int y0 = std::max(std::min(r.top, r.bottom), t.clip.top);
  const int y1 = std::min(std::max(r.top, r.bottom), t.clip.bottom);
  // A clip without width ends here, and one without height leaves the loop no rows, which is why
  // Empty is not asked.
  if (x0 > x1) return;
  const raster::SpanFn fn = raster::SelectSpanFn(t.bits, PenMode::Copy);
  const uint32_t v = raster::DeviceValue(t.bits, ColorToRgb(brush.color));
  for (int y = y0; y < y1; ++y) fn(t.Row(y), x0, x1, v);
}

void Canvas::FrameRect(const Rect& r) {
  if (!BrushVisible(brush)) return;
  // Pulled in first so that the + 1 and - 1 below cannot overflow.
  const int l = Far(std::min(r.left, r.right)), rr = Far(std::max(r.left, r.right));
  const int tp = Far(std::min(r.top, r.bottom)), b = Far(std::max(r.top, r.bottom));
  if (l == rr || tp == b) return;
  // Four fills that do not overlap: the top and bottom rows take the corners and the sides run
  // between them. A box 4 wide and 3 high gets rows 0 and 2 in full and one pixel at each end of
  // row 1. The conditions drop a piece that a flat or narrow box has no room for.
  FillRect({l, tp, rr, tp + 1});
  if (b - tp > 1) FillRect({l, b - 1, rr, b});
  if (b - tp > 2) {
    FillRect({l, tp + 1, l + 1, b - 1});
    if (rr - l > 1) FillRect({rr - 1, tp + 1, rr, b - 1});
  }
}

namespace {

// The fill and the outline of the ellipse in the box, as span sets.
void EllipseSpans(const Pen& pen, bool want_fill, int x1, int y1, int x2, int y2, const Rect& clip,
                  raster::SpanSet& fill, raster::SpanSet& outline) {
  const int top = clip.top, bottom = clip.bottom;
  fill.Clear();
  outline.Clear();
  const raster::EllipseBox box = raster::EllipseBox::FromEdges(x1, y1, x2, y2);
  // Without a pen the boundary pixels belong to the fill, so both go into one set, which is then
  // normalized to join them.
  if (!PenVisible(pen)) {
    if (want_fill) raster::EllipseFillAndBoundary(box, top, bottom, &fill, &fill);
    fill.Normalize();
    return;
  }
  const int w = std::max(pen.width, 1);
  if (w == 1) {
    raster::EllipseFillAndBoundary(box, top, bottom, want_fill ? &fill : nullptr, &outline);
    return;
  }
  // Whole-number halving: width 5 puts 2 pixels outside the box and 3 inside, width 4 two on each
  // side. InsideFrame keeps the full width inside.
  const double o = pen.style == PenStyle::InsideFrame ? 0 : w / 2;
  const double lx = std::min(x1, x2), rx = std::max(x1, x2), ty = std::min(y1, y2), by = std::max(y1, y2);
  const raster::EllipseBox outer = raster::EllipseBox::FromEdges(lx - o, ty - o, rx + o, by + o);
  const raster::EllipseBox inner =
      raster::EllipseBox::FromEdges(lx - o + w, ty - o + w, rx + o - w, by + o - w);
  raster::EllipseRing(outer, inner, top, bottom, outline);
  if (want_fill) raster::EllipseFillAndBoundary(inner, top, bottom, &fill, &fill);
  fill.Normalize();
  outline.Normalize();
}

}  // namespace

void Canvas::Ellipse(int x1, int y1, int x2, int y2) {
  if (work_) {
    return Count(paint_work::Ellipse(Apart(x1, x2), Apart(y1, y2), PenVisible(pen) ? pen.width : 0,
                                     BrushVisible(brush), false, work_->frame));
  }
  Surface t = PrepareTarget(*this);
  if (t.Empty()) return;
  Impl& d = Drawing();
  EllipseSpans(pen, BrushVisible(brush), x1, y1, x2, y2, t.clip, d.fill, d.outline);
  const raster::SpanFn fn = raster::SelectSpanFn(t.bits, pen.mode);
  ApplySpans(t, d.fill, fn, raster::DeviceValue(t.bits, ColorToRgb(brush.color)));
  ApplySpans(t, d.outline, fn, raster::DeviceValue(t.bits, ColorToRgb(pen.color)));
}

namespace {

// Centre of the box, the angle an arc starts at and how far it runs counter-clockwise, in radians.
// start is as atan2 gives it, from -π to π; sweep is above 0 and at most 2π.
struct Sweep {
  double cx, cy, start, sweep;
};

Sweep ArcSweep(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  Sweep s;
  s.cx = (static_cast<double>(x1) + x2) / 2;
  s.cy = (static_cast<double>(y1) + y2) / 2;
  // For a box from 0 to 99 the centre is 49.5: the pixel (99, 49) lies at angle 0 and (49, 0) at
  // π/2, so an arc from the first to the second covers the upper right quarter.
  s.start = std::atan2(-(y3 + 0.5 - s.cy), x3 + 0.5 - s.cx);
  const double end = std::atan2(-(y4 + 0.5 - s.cy), x4 + 0.5 - s.cx);
  // An end angle below the start wraps round: from 3π/4 to -3π/4 is a sweep of π/2.
  s.sweep = Mod2Pi(end - s.start);
  if (s.sweep < 1e-12) s.sweep = kTwoPi;  // equal radials: the whole ellipse
  return s;
}

// The point where the radial at angle a meets the ellipse of the box.
Point RadialEnd(int x1, int y1, int x2, int y2, const Sweep& s, double a) {
  // Half a pixel is taken off each half-axis so that the end falls inside the box, whose right and
  // bottom edges are left out: at angle 0 in a box from 0 to 100, 50 + 49.5 gives pixel 99.
  const double ea = Apart(x1, x2) / 2 - 0.5;
  const double eb = Apart(y1, y2) / 2 - 0.5;
  const double dx = std::cos(a), dy = -std::sin(a);
  // The distance along the unit direction at which the ellipse's equation holds. A box too thin to
  // have an axis gives 0, the centre, and avoids a division by 0.
  const double k = (ea <= 0 || eb <= 0) ? 0 : 1 / std::sqrt((dx / ea) * (dx / ea) + (dy / eb) * (dy / eb));
  return {static_cast<int>(std::clamp(std::floor(s.cx + k * dx), -1e9, 1e9)),
          static_cast<int>(std::clamp(std::floor(s.cy + k * dy), -1e9, 1e9))};
}

}  // namespace

void Canvas::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  if (!PenVisible(pen)) return;
  if (work_) {
    return Count(paint_work::Ellipse(Apart(x1, x2), Apart(y1, y2), pen.width, false, true, work_->frame));
  }
  Surface t = PrepareTarget(*this);
  if (t.Empty()) return;
  Impl& d = Drawing();
  EllipseSpans(pen, false, x1, y1, x2, y2, t.clip, d.fill, d.outline);
  const Sweep s = ArcSweep(x1, y1, x2, y2, x3, y3, x4, y4);
  // Reused for the part of the outline within the sweep, since the outline itself is being read
  // meanwhile.
  d.fill.Clear();
  FilterByAngle(d.outline, d.fill, s.cx, s.cy, s.start, s.sweep, t.clip);
  ApplySpans(t, d.fill, raster::SelectSpanFn(t.bits, pen.mode),
             raster::DeviceValue(t.bits, ColorToRgb(pen.color)));
}

void Canvas::Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  if (work_) {
    return Count(paint_work::Ellipse(Apart(x1, x2), Apart(y1, y2), PenVisible(pen) ? pen.width : 0,
                                     BrushVisible(brush), true, work_->frame));
  }
  Surface t = PrepareTarget(*this);
  if (t.Empty()) return;
  Impl& d = Drawing();
  const Sweep s = ArcSweep(x1, y1, x2, y2, x3, y3, x4, y4);
  const raster::SpanFn fn = raster::SelectSpanFn(t.bits, pen.mode);
  raster::SpanSet sector;
  if (BrushVisible(brush)) {
    // With the pen set to Clear the sector is filled right out to the ellipse's boundary, and the
    // arc is drawn over its rim afterwards.
    Pen no_pen = pen;
    no_pen.style = PenStyle::Clear;
    EllipseSpans(no_pen, true, x1, y1, x2, y2, t.clip, d.fill, d.outline);
    FilterByAngle(d.fill, sector, s.cx, s.cy, s.start, s.sweep, t.clip);
    ApplySpans(t, sector, fn, raster::DeviceValue(t.bits, ColorToRgb(brush.color)));
  }
  if (!PenVisible(pen)) return;
  EllipseSpans(pen, false, x1, y1, x2, y2, t.clip, d.fill, d.outline);
  sector.Clear();
  FilterByAngle(d.outline, sector, s.cx, s.cy, s.start, s.sweep, t.clip);
  // The two radii, gathered with the arc so each pixel is written once.
  const Point centre{static_cast<int>(std::floor(s.cx)), static_cast<int>(std::floor(s.cy))};
  // A full sweep, which ArcSweep gives for equal radials, has no radii to draw.
  if (s.sweep < kTwoPi) {
    for (double a : {s.start, s.start + s.sweep}) {
      const Point end = RadialEnd(x1, y1, x2, y2, s, a);
      if (pen.width <= 1) {
        raster::LineWalk(centre.x, centre.y, end.x, end.y, t.clip,
                         [&](int x, int y, int64_t) { sector.Add(y, x, x); });
        // LineWalk leaves out the last pixel of a line, so the end on the arc is added by hand.
        sector.Add(end.y, end.x, end.x);  // the clip applies when the spans are written
      } else {
        const double sh = pen.width % 2 == 1 ? 0.5 : 0.0;
        raster::AddCapsule(sector, centre.x + sh, centre.y + sh, end.x + sh, end.y + sh, pen.width / 2.0,
                           t.clip.top, t.clip.bottom);
      }
    }
  }
  sector.Normalize();
  ApplySpans(t, sector, fn, raster::DeviceValue(t.bits, ColorToRgb(pen.color)));
}

// --- text ------------------------------------------------------------------------

QFont QtFont(const Font& font) {
  EnsureGuiApplication();
  QFont f(QString::fromStdString(ResolveFontFamily(font.name)));
  f.setStyleStrategy(QFont::NoAntialias);
  f.setBold((font.style & kFontBold) != 0);
  f.setItalic((font.style & kFontItalic) != 0);
  f.setUnderline((font.style & kFontUnderline) != 0);
  f.setStrikeOut((font.style & kFontStrikeOut) != 0);
  int h = font.Height();
  // A negative height is the em size in pixels and goes to Qt with its sign dropped; 0 is taken as
  // -12.
  if (h == 0) h = -12;
  if (h < 0) {
    f.setPixelSize(-h);
  } else {
    // A positive height is the cell height: scale the em size to match it.
    f.setPixelSize(100);
    // Measured at 100 pixels and scaled: if ascent and descent then make 125, a wanted height of
    // 20 gives 20 x 100 / 125 = 16. The floor of 1 on cell prevents a division by 0.
    const QFontMetrics probe(f);
    const int cell = std::max(probe.ascent() + probe.descent(), 1);
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(h * 100.0 / cell))));
  }
  return f;
}

QColor QtColor(Color c) { return ToQColor(c); }

static void EnsureFont(Canvas::Impl& impl, const Font& font) {
  // Has to run before qfont or metrics is used, as metrics is null until the first call. The
  // colour is no part of the comparison, because PaintText sets it each time.
  if (impl.font_valid && impl.font_name == font.name && impl.font_height == font.Height() &&
      impl.font_style == font.style) {
    return;
  }
  impl.qfont = QtFont(font);
  impl.metrics = std::make_unique<QFontMetrics>(impl.qfont);
  impl.font_name = font.name;
  impl.font_height = font.Height();
  impl.font_style = font.style;
  impl.font_valid = true;
  impl.extent_valid = false;
}

Canvas::Size Canvas::TextExtent(std::string_view utf8) {
  if (work_) {
    // Without the font: its height a byte, about the widest character's
    // share of its width.
    const int h = std::clamp(std::abs(font.Height()), 1, 1 << 20);
    // A height of -16 and 5 bytes give 80 by 16. The cap of 2 to the 30th leaves room for TextOut
    // to add an x of up to 1000000000 and still have an int.
    return {static_cast<int>(std::min<int64_t>(int64_t{h} * static_cast<int64_t>(utf8.size()), 1 << 30)), h};
  }
  if (painting_off) return {};
  Impl& impl = Drawing();
  EnsureFont(impl, font);
  const QFontMetrics& metrics = *impl.metrics;
  if (!impl.extent_valid || impl.extent_text != utf8) {
    impl.extent_width =
        metrics.horizontalAdvance(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
    impl.extent_text.assign(utf8);
    impl.extent_valid = true;
  }
  return {impl.extent_width, metrics.ascent() + metrics.descent()};
}

int Canvas::TextWidth(std::string_view utf8) { return TextExtent(utf8).cx; }
int Canvas::TextHeight(std::string_view utf8) { return TextExtent(utf8).cy; }

namespace {

// Text through the painter, clipped to clip; fill (when given) is painted
// in the brush colour first.
void PaintText(Canvas& c, Canvas::Impl& impl, int x, int y, std::string_view utf8, const Rect& clip,
               const Rect* fill) {
  QImage& img = c.Target().Data().image;
  if (img.isNull() || painting_off || clip.left >= clip.right || clip.top >= clip.bottom) return;
  QPainter& p = impl.painter;
  // Begun only when not already open and left open on return, so that several texts share one
  // begin. Clip, pen and font are set each time, as an earlier call may have left others in the
  // painter.
  if (!p.isActive()) p.begin(&img);
  p.setClipRect(QRect(clip.left, clip.top, clip.right - clip.left, clip.bottom - clip.top));
  if (fill != nullptr) {
    // Only the part within the clip shows; a box any ints wide is then one
    // the painter can take.
    const Rect shown = Intersect(*fill, clip);
    if (!IsEmpty(shown))
      p.fillRect(QRect(shown.left, shown.top, shown.Width(), shown.Height()), ToQColor(c.brush.color));
  }
  p.setPen(ToQColor(c.font.color));
  p.setFont(impl.qfont);
  // drawText places the baseline, while y is the top of the text, hence the ascent.
  p.drawText(x, y + impl.metrics->ascent(),
             QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

}  // namespace

void Canvas::TextOut(int x, int y, std::string_view utf8) {
  x = Far(x);
  y = Far(y);
  if (work_) {
    const Size size = TextExtent(utf8);
    Count(paint_work::Text(utf8.size(), font.Height(), size.cx, size.cy, work_->frame) +
          (BrushVisible(brush) ? paint_work::Area(size.cx, size.cy, work_->frame) : 0));
    pen_pos_ = {x + size.cx, y};
    return;
  }
  // Measuring has to come before painting: TextExtent also sets up the font and metrics that
  // PaintText uses.
  const Size size = TextExtent(utf8);
  const Rect cell{x, y, x + size.cx, y + size.cy};
  PaintText(*this, Drawing(), x, y, utf8, ClipRect(), BrushVisible(brush) ? &cell : nullptr);
  pen_pos_ = {x + size.cx, y};
}

void Canvas::TextRect(const Rect& r, int x, int y, std::string_view utf8) {
  if (work_) {
    const double w = Apart(r.left, r.right), h = Apart(r.top, r.bottom);
    return Count(paint_work::Text(utf8.size(), font.Height(), w, h, work_->frame) +
                 (BrushVisible(brush) ? paint_work::Area(w, h, work_->frame) : 0));
  }
  if (painting_off) return;
  // As TextOut places its text.
  x = Far(x);
  y = Far(y);
  // Nothing is measured here, so the font is made ready explicitly. Unlike in TextOut, the brush
  // fills the whole box and not just the text's cell, the text is cut at the box, and the pen
  // position stays.
  EnsureFont(Drawing(), font);
  const Rect box{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
                 std::max(r.top, r.bottom)};
  PaintText(*this, Drawing(), x, y, utf8, Intersect(ClipRect(), box), BrushVisible(brush) ? &box : nullptr);
}

// --- pixels and copies -------------------------------------------------------------

Color Canvas::Pixel(int x, int y) const { return bitmap_->Pixel(x, y); }
void Canvas::SetPixel(int x, int y, Color c) {
  if (work_) return Count(0);
  bitmap_->SetPixel(x, y, c);
}

namespace {

// Nearest-pixel stretch of src_rect of src into dest_rect of dst; opposite
// signs of the widths (or heights) mirror. Source pixels outside src, and
// pixels of the key colour when keyed, are left out.
void Blit(Surface& dst, const Rect& dest, const QImage& src, int src_bits, const Rect& source, bool keyed,
          Color key, std::vector<int>& columns) {
  const int64_t dw = int64_t{dest.right} - dest.left, dh = int64_t{dest.bottom} - dest.top;
  const int64_t sw = int64_t{source.right} - source.left, sh = int64_t{source.bottom} - source.top;
  if (dw == 0 || dh == 0 || sw == 0 || sh == 0 || src.isNull() || dst.Empty()) return;
  const int64_t adw = std::abs(dw), adh = std::abs(dh), asw = std::abs(sw), ash = std::abs(sh);
  // Only a difference in sign between source and destination mirrors: two rectangles reversed
  // alike copy straight.
  const bool mirror_x = (dw < 0) != (sw < 0), mirror_y = (dh < 0) != (sh < 0);
  const int64_t dx0 = std::min<int64_t>(dest.left, dest.right),
                dy0 = std::min<int64_t>(dest.top, dest.bottom);
  const int64_t sx0 = std::min<int64_t>(source.left, source.right);
  const int64_t sy0 = std::min<int64_t>(source.top, source.bottom);
  // i and j count destination pixels from the box's top-left and are limited to the clip before
  // the loops, so a huge stretch visits only its visible part. A box at -30 with a clip from 0
  // starts at i = 30.
  const int64_t i_first = std::max<int64_t>(0, dst.clip.left - dx0);
  const int64_t i_last = std::min<int64_t>(adw, dst.clip.right - dx0) - 1;
  const int64_t j_first = std::max<int64_t>(0, dst.clip.top - dy0);
  const int64_t j_last = std::min<int64_t>(adh, dst.clip.bottom - dy0) - 1;
  if (i_first > i_last || j_first > j_last) return;
  const bool same_format = src_bits == dst.bits;
  // Unscaled copies go row by row over the part that lies inside the
  // source: straight copies in one format, runs converted (and keyed) else.
  if (adw == asw && adh == ash && !mirror_x && !mirror_y) {
    // Cuts the columns to those the source has: with sx0 at -3 the first three are left out, and
    // what the destination holds there stays.
    const int64_t a = std::max(i_first, -sx0), b = std::min(i_last, int64_t{src.width()} - 1 - sx0);
    const int bpp = dst.bits / 8, src_bpp = src_bits / 8;
    const int count = static_cast<int>(b - a + 1);
    for (int64_t j = j_first; j <= j_last && a <= b; ++j) {
      const int64_t sy = sy0 + j;
      if (sy < 0 || sy >= src.height()) continue;
      uint8_t* out = dst.Row(static_cast<int>(dy0 + j)) + (dx0 + a) * bpp;
      const uint8_t* in = src.constScanLine(static_cast<int>(sy)) + (sx0 + a) * src_bpp;
      if (keyed) {
        raster::CopyPixelRunKeyed(in, src_bits, out, dst.bits, count, key);
      } else if (same_format) {
        std::memcpy(out, in, static_cast<size_t>(count) * static_cast<size_t>(bpp));
      } else {
        raster::CopyPixelRun(in, src_bits, out, dst.bits, count);
      }
    }
    return;
  }
  columns.clear();
  for (int64_t i = i_first; i <= i_last; ++i) {
    // The source pixel under the middle of destination pixel i. Doubling 2 pixels to 4 takes 0, 0,
    // 1, 1; halving 4 to 2 takes 1 and 3. The product can pass 64 bits when both sides are near
    // the full range of int, hence the wider type.
    int64_t k = static_cast<int64_t>(static_cast<__int128>(2 * i + 1) * asw / (2 * adw));
    if (mirror_x) k = asw - 1 - k;
    const int64_t sx = sx0 + k;
    // Worked out once for all rows; -1 marks a column outside the source, which the row loop
    // skips.
    columns.push_back(sx < 0 || sx >= src.width() ? -1 : static_cast<int>(sx));
  }
  for (int64_t j = j_first; j <= j_last; ++j) {
    int64_t k = static_cast<int64_t>(static_cast<__int128>(2 * j + 1) * ash / (2 * adh));
    if (mirror_y) k = ash - 1 - k;
    const int64_t sy = sy0 + k;
    if (sy < 0 || sy >= src.height()) continue;
    const uint8_t* in = src.constScanLine(static_cast<int>(sy));
    uint8_t* out = dst.Row(static_cast<int>(dy0 + j));
    for (int64_t i = i_first; i <= i_last; ++i) {
      const int sx = columns[static_cast<size_t>(i - i_first)];
      if (sx < 0) continue;
      const int x = static_cast<int>(dx0 + i);
      // Equal formats need no trip through Color, so the bytes are moved as they are. A keyed copy
      // has to read the colour to compare it.
      if (same_format && !keyed) {
        const int bpp = dst.bits / 8;
        std::memcpy(out + x * bpp, in + sx * bpp, static_cast<size_t>(bpp));
        continue;
      }
      const Color c = raster::ReadPixel(in, src_bits, sx);
      if (keyed && c == key) continue;
      raster::WritePixel(out, dst.bits, x, c);
    }
  }
}

}  // namespace

void Canvas::CopyRect(const Rect& dest, Canvas& source, const Rect& source_rect) {
  if (work_) {
    const bool stretched =
        dest.Width64() != source_rect.Width64() || dest.Height64() != source_rect.Height64();
    return Count(paint_work::Copy(Apart(dest.left, dest.right), Apart(dest.top, dest.bottom), stretched,
                                  work_->frame));
  }
  if (painting_off) return;
  gfx::Bitmap& src_bitmap = source.Target();
  const QImage& src_image = QtImage(src_bitmap);
  Surface t = PrepareTarget(*this);
  if (&src_bitmap == bitmap_) {
    // Copying within one bitmap reads from a snapshot, as a blit would.
    const QImage snapshot = src_image.copy();
    Blit(t, dest, snapshot, src_bitmap.PixelFormat(), source_rect, false, 0, Drawing().columns);
    return;
  }
  Blit(t, dest, src_image, src_bitmap.PixelFormat(), source_rect, false, 0, Drawing().columns);
}

void Canvas::Draw(int x, int y, const gfx::Bitmap& picture) {
  x = Far(x);
  y = Far(y);
  StretchDraw({x, y, x + picture.Width(), y + picture.Height()}, picture);
}

void Canvas::StretchDraw(const Rect& dest, const gfx::Bitmap& picture) {
  if (work_) {
    const bool stretched =
        picture.transparent || dest.Width64() != picture.Width() || dest.Height64() != picture.Height();
    return Count(paint_work::Copy(Apart(dest.left, dest.right), Apart(dest.top, dest.bottom), stretched,
                                  work_->frame));
  }
  if (painting_off) return;
  const QImage& src = QtImage(picture);
  const bool keyed = picture.transparent;
  // Read before any pixel is overwritten: when a bitmap is drawn on itself, the bottom-left pixel
  // that may give the key could change.
  const Color key = keyed ? picture.TransparentKey() : 0;
  const Rect source{0, 0, picture.Width(), picture.Height()};
  Surface t = PrepareTarget(*this);
  if (&picture == bitmap_) {
    const QImage snapshot = src.copy();
    Blit(t, dest, snapshot, picture.PixelFormat(), source, keyed, key, Drawing().columns);
    return;
  }
  Blit(t, dest, src, picture.PixelFormat(), source, keyed, key, Drawing().columns);
}

// --- smooth drawing ---------------------------------------------------------------------

namespace {

int TruncToInt(float v) {
  // NaN fails the comparison with itself and becomes 0. The clamp has to come before the cast,
  // which is undefined for a value outside int; -2.7 becomes -2.
  if (!(v == v)) return 0;
  return static_cast<int>(std::clamp(static_cast<double>(v), -2147483648.0, 2147483647.0));
}

std::vector<Point> TruncPoints(std::span<const PointF> points) {
  std::vector<Point> pts;
  pts.reserve(points.size());
  for (const PointF& p : points) pts.push_back({TruncToInt(p.x), TruncToInt(p.y)});
  return pts;
}

QPolygonF ToPolygon(std::span<const PointF> points) {
  QPolygonF poly;
  for (const PointF& p : points) poly << QPointF(p.x, p.y);
  return poly;
}

}  // namespace

static QPainter* SmoothPainter(Canvas& c, Canvas::Impl& impl, bool fill) {
  QImage& img = c.Target().Data().image;
  if (img.isNull() || painting_off) return nullptr;
  QPainter& p = impl.painter;
  if (!p.isActive()) p.begin(&img);
  // The painter may still hold the settings of a text or an earlier shape, so pen and brush are
  // set both ways, on and off. Of the pen only the colour, the width and the Clear style are used:
  // dashes and pen modes have no effect on smooth drawing.
  p.setRenderHint(QPainter::Antialiasing, true);
  if (PenVisible(c.pen)) {
    QPen qp(ToQColor(c.pen.color));
    qp.setWidthF(std::max(c.pen.width, 1));
    qp.setCapStyle(Qt::FlatCap);
    qp.setJoinStyle(Qt::MiterJoin);
    p.setPen(qp);
  } else {
    p.setPen(Qt::NoPen);
  }
  if (fill && BrushVisible(c.brush)) {
    p.setBrush(ToQColor(c.brush.color));
  } else {
    p.setBrush(Qt::NoBrush);
  }
  return &p;
}

void Canvas::Line(PointF a, PointF b) {
  // The integer versions count for themselves when work_ is set, so this branch can stand before
  // the test of it.
  if (!high_quality_) {
    MoveTo(TruncToInt(a.x), TruncToInt(a.y));
    LineTo(TruncToInt(b.x), TruncToInt(b.y));
    return;
  }
  if (work_) {
    const PointF pts[2] = {a, b};
    Count(paint_work::SmoothStroke(pts, false, pen.width, work_->frame));
  } else if (QPainter* p = SmoothPainter(*this, Drawing(), false)) {
    p->drawLine(QPointF(a.x, a.y), QPointF(b.x, b.y));
  }
  // LineTo does this in the other branch; here the pen is moved by hand, so that both leave it at
  // b.
  pen_pos_ = {TruncToInt(b.x), TruncToInt(b.y)};
}

void Canvas::Polyline(std::span<const PointF> points) {
  if (points.size() < 2) return;
  if (!high_quality_) {
    const std::vector<Point> pts = TruncPoints(points);
    Polyline(std::span<const Point>(pts));
  } else if (work_) {
    Count(paint_work::SmoothStroke(points, false, pen.width, work_->frame));
  } else if (QPainter* p = SmoothPainter(*this, Drawing(), false)) {
    p->drawPolyline(ToPolygon(points));
  }
}

void Canvas::Polygon(std::span<const PointF> points) {
  if (points.size() < 2) return;
  if (!high_quality_) {
    const std::vector<Point> pts = TruncPoints(points);
    Polygon(std::span<const Point>(pts));
  } else if (work_) {
    Count(paint_work::SmoothStroke(points, true, pen.width, work_->frame));
  } else if (QPainter* p = SmoothPainter(*this, Drawing(), true)) {
    // Odd-even, as the aliased Polygon fills with Alternate, so a figure that crosses itself has
    // the same holes either way.
    p->drawPolygon(ToPolygon(points), Qt::OddEvenFill);
  }
}

void Canvas::Ellipse(float x1, float y1, float x2, float y2) {
  if (!high_quality_) {
    Ellipse(TruncToInt(x1), TruncToInt(y1), TruncToInt(x2), TruncToInt(y2));
    return;
  }
  if (work_)
    return Count(paint_work::SmoothArea(std::abs(x2 - x1), std::abs(y2 - y1), pen.width, work_->frame));
  if (QPainter* p = SmoothPainter(*this, Drawing(), true)) {
    p->drawEllipse(QRectF(QPointF(x1, y1), QPointF(x2, y2)).normalized());
  }
}

void Canvas::ArcF(float x1, float y1, float x2, float y2, float start_deg, float sweep_deg, bool fill_pie) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  if (!high_quality_) {
    // Radials through far points at the start and end angles; these angles
    // run clockwise on the screen, the aliased arc counter-clockwise.
    const double cx = (x1 + x2) / 2.0, cy = (y1 + y2) / 2.0;
    // Start 0 and sweep 90 run clockwise from the right to the bottom. Counter-clockwise that is
    // from the bottom to the right, so the ends are swapped; a negative sweep already runs that
    // way. The sine is added to cy since y grows downwards.
    double a0 = start_deg * std::numbers::pi / 180, a1 = (start_deg + sweep_deg) * std::numbers::pi / 180;
    if (sweep_deg > 0) std::swap(a0, a1);  // clockwise sweep = counter-clockwise from its end
    const int sx = TruncToInt(static_cast<float>(cx + 1000 * std::cos(a0)));
    const int sy = TruncToInt(static_cast<float>(cy + 1000 * std::sin(a0)));
    const int ex = TruncToInt(static_cast<float>(cx + 1000 * std::cos(a1)));
    const int ey = TruncToInt(static_cast<float>(cy + 1000 * std::sin(a1)));
    const int ix1 = TruncToInt(x1), iy1 = TruncToInt(y1), ix2 = TruncToInt(x2), iy2 = TruncToInt(y2);
    if (fill_pie) {
      Pie(ix1, iy1, ix2, iy2, sx, sy, ex, ey);
    } else {
      Arc(ix1, iy1, ix2, iy2, sx, sy, ex, ey);
    }
    return;
  }
  if (work_) {
    const bool pie = fill_pie && BrushVisible(brush);
    return Count(paint_work::SmoothArc(x2 - x1, y2 - y1, pen.width, work_->frame) +
                 (pie ? paint_work::SmoothArea(x2 - x1, y2 - y1, 0, work_->frame) : 0));
  }
  const QRectF box(QPointF(x1, y1), QPointF(x2, y2));
  // Qt counts sixteenths of a degree counter-clockwise, so the sign turns: a start of 90 becomes
  // -1440.
  const int qs = static_cast<int>(std::lround(-start_deg * 16)),
            qn = static_cast<int>(std::lround(-sweep_deg * 16));
  if (fill_pie && BrushVisible(brush)) {
    if (QPainter* p = SmoothPainter(*this, Drawing(), true)) {
      p->setPen(Qt::NoPen);
      p->drawPie(box, qs, qn);
    }
  }
  // The painter is asked for again because the pie switched the pen off; this call sets it back
  // and takes the brush away. Only the arc is stroked here, not the radii.
  if (QPainter* p = SmoothPainter(*this, Drawing(), false)) p->drawArc(box, qs, qn);
}

}  // namespace gfx
