#pragma once
// GDI-like drawing on a Bitmap. Aliased drawing follows GDI's pixel
// rules: a line leaves out its last pixel, rectangles and ellipses leave out
// their right column and bottom row, and the pen mode (copy, xor, not-xor,
// merge, ...) acts on each covered pixel exactly once per call, so drawing the
// same shape twice in xor or not-xor mode restores every pixel. The pen mode
// also applies to brush fills of Rectangle, Ellipse, Polygon and Pie, as in
// GDI; FillRect, text and the picture copies always copy.
//
// In high-quality mode the float overloads draw antialiased (copy mode only).
//
// Draw through the bitmap's own canvas (Bitmap::Canvas()): the bitmap keeps
// that one in step with its pixel access; a second Canvas made on the same
// bitmap is not.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/gfx/color.h"
#include "platform/gfx/geometry.h"
#include "platform/gfx/paint_work.h"
#include "platform/gfx/region.h"

namespace gfx {

class Bitmap;

enum class PenStyle { Solid, Dash, Dot, DashDot, DashDotDot, Clear, InsideFrame };

// The binary raster operations of GDI's pen modes (ROP2).
enum class PenMode {
  Black,        // 0
  White,        // 1
  Nop,          // dst
  Not,          // ~dst
  Copy,         // pen
  NotCopy,      // ~pen
  MergePenNot,  // pen | ~dst
  MaskPenNot,   // pen & ~dst
  MergeNotPen,  // ~pen | dst
  MaskNotPen,   // ~pen & dst
  Merge,        // pen | dst
  NotMerge,     // ~(pen | dst)
  Mask,         // pen & dst
  NotMask,      // ~(pen & dst)
  Xor,          // pen ^ dst
  NotXor,       // ~(pen ^ dst)
};

struct Pen {
  Color color = clBlack;
  int width = 1;
  PenStyle style = PenStyle::Solid;
  PenMode mode = PenMode::Copy;
};

enum class BrushStyle { Solid, Clear };

struct Brush {
  Color color = clWhite;
  BrushStyle style = BrushStyle::Solid;
};

enum FontStyle : unsigned {
  kFontBold = 1,
  kFontItalic = 2,
  kFontUnderline = 4,
  kFontStrikeOut = 8,
};

// Height and size are two views of one value at 96 pixels per inch:
// height = -round(size * 96 / 72). A negative height is the character height
// in pixels (without internal leading), a positive one the cell height.
class Font {
 public:
  std::string name = "MS Sans Serif";
  unsigned style = 0;  // FontStyle bits
  Color color = clWindowText;
  int charset = 1;  // DEFAULT_CHARSET
  int pitch = 0;    // 0 default, 1 variable, 2 fixed

  // Within +-kFar pixels, however it is set.
  int Height() const { return height_; }
  void SetHeight(int height);
  int Size() const;  // points
  void SetSize(int points);

  friend bool operator==(const Font&, const Font&) = default;

 private:
  int height_ = -11;  // 8 points
};

// A tool that reports what the drawing code decides (states, read-outs,
// needles, captions) and shows none of its pixels turns painting off for
// the whole process: every canvas operation then leaves the pixels as they
// are and text measures as empty, so no font is looked up and no GUI
// application is made. Bitmaps keep their sizes and direct pixel access.
void SetPaintingOff(bool off);
bool PaintingOff();

class Canvas {
 public:
  explicit Canvas(gfx::Bitmap& bitmap);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  Pen pen;
  Brush brush;
  Font font;

  gfx::Bitmap& Target() { return *bitmap_; }
  // Rebinds the canvas (used when a bitmap is moved).
  void Rebind(gfx::Bitmap& bitmap);

  // While counting, every drawing call adds what it would cost to `work`
  // (see paint_work.h) and leaves the pixels as they are, text is measured
  // from its font's height without looking the font up, and ClipRect is the
  // work's frame (within the clip rectangle). nullptr paints again.
  void CountInto(PaintWork* work) { work_ = work; }
  bool Counting() const { return work_ != nullptr; }

  // Drawing is limited to the clip rectangle (within the bitmap) until
  // ClearClip. ClipRect is the box drawing may reach: the bitmap's bounds
  // when nothing is clipped.
  void SetClipRect(const Rect& r);
  void ClearClip() { clipped_ = false; }
  Rect ClipRect() const;

  // Pen position.
  Point PenPos() const { return pen_pos_; }
  void MoveTo(int x, int y);
  // A line from the pen position to (x, y), without its last pixel; the pen
  // position becomes (x, y).
  void LineTo(int x, int y);
  // Lines through the points; each segment leaves out its last pixel.
  void Polyline(std::span<const Point> points);
  // Filled with the brush (alternate rule) and outlined with the pen.
  void Polygon(std::span<const Point> points);
  // Cubic Bezier pieces through 3k + 1 points (end, control, control, end,
  // control, ...); other counts draw nothing.
  void PolyBezier(std::span<const Point> points);
  // The region's pixels in the brush colour, always copied.
  void FillRegion(const Region& region);
  void Rectangle(int x1, int y1, int x2, int y2);
  void Rectangle(const Rect& r) { Rectangle(r.left, r.top, r.right, r.bottom); }
  // Each box as Rectangle draws (or counts) it, with the target made ready
  // once for all of them: a damping medium's hundreds of thousands of dots.
  void Rectangles(std::span<const Rect> boxes);
  // Brush colour over the rectangle, always copied, the pen not used.
  void FillRect(const Rect& r);
  // A one-pixel frame in the brush colour.
  void FrameRect(const Rect& r);
  void Ellipse(int x1, int y1, int x2, int y2);
  void Ellipse(const Rect& r) { Ellipse(r.left, r.top, r.right, r.bottom); }
  // The part of the ellipse outline in (x1, y1, x2, y2) that runs
  // counter-clockwise (as seen on the screen) from the radial through (x3, y3)
  // to the radial through (x4, y4); equal radials give the whole outline.
  void Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
  // The sector between the same radials, filled with the brush, outlined by
  // the arc and the two radii.
  void Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);

  // Text with its cell's top-left corner at (x, y). A clear brush leaves the
  // background; otherwise the text cell is filled with the brush colour first.
  void TextOut(int x, int y, std::string_view utf8);
  // Text at (x, y) clipped to r; with a solid brush all of r is filled with
  // the brush colour first.
  void TextRect(const Rect& r, int x, int y, std::string_view utf8);
  int TextWidth(std::string_view utf8);
  int TextHeight(std::string_view utf8);
  struct Size {
    int cx = 0;
    int cy = 0;
  };
  Size TextExtent(std::string_view utf8);

  Color Pixel(int x, int y) const;
  void SetPixel(int x, int y, Color c);

  // Copies (stretching when the sizes differ) the source rectangle of the
  // source canvas's bitmap into dest. Source pixels outside the source bitmap
  // leave the destination as it was.
  void CopyRect(const Rect& dest, Canvas& source, const Rect& source_rect);
  // The whole bitmap with its top-left corner at (x, y), leaving out its
  // transparent colour when its transparency switch is on.
  void Draw(int x, int y, const gfx::Bitmap& picture);
  // The same, stretched into dest.
  void StretchDraw(const Rect& dest, const gfx::Bitmap& picture);

  // Antialiased drawing with float coordinates, for the optics players.
  // Copy mode only; pen and brush colours and the pen width come from pen and
  // brush; a clear pen or brush draws no outline or fill.
  void SetHighQuality(bool on) { high_quality_ = on; }
  bool HighQuality() const { return high_quality_; }
  void Line(PointF a, PointF b);
  void Polyline(std::span<const PointF> points);
  void Polygon(std::span<const PointF> points);
  void Ellipse(float x1, float y1, float x2, float y2);
  // Angles in degrees as the smooth drawing library counts them (clockwise
  // on the screen from the x axis); with fill_pie the sector is filled with
  // the brush before the arc is drawn.
  void ArcF(float x1, float y1, float x2, float y2, float start_deg, float sweep_deg, bool fill_pie);

  // Ends any open text painter; called before direct pixel access. Every
  // method of this class and of Bitmap does it itself.
  void Flush();

  struct Impl;

 private:
  gfx::Bitmap* bitmap_;
  Point pen_pos_;
  bool clipped_ = false;
  Rect clip_rect_;
  bool high_quality_ = false;
  PaintWork* work_ = nullptr;
  // Made by the first drawing (Drawing()).
  std::unique_ptr<Impl> impl_;
  Impl& Drawing();
  // Adds a call of this many units to the work counted into.
  void Count(uint64_t units);
};

}  // namespace gfx
