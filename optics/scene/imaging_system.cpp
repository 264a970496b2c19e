/*
 * Simulates an optical bench: an object arrow, a converging lens and a screen inside a frame, with
 * two side panels showing the object and what the screen catches. P holds the frame corners in
 * 0-3, the object's top and foot in 4-5, the lens ends in 6-7 and the screen's ends in 8-9.
 * Drawing the rays computes ImageA and ImageB, and the image panel, painted after them, reads
 * these. HitTest picks the SelectedPart that rubber drawing, handles and dragging then act on. The
 * candle pictures are built once by code and shared.
 */
#include "optics/scene/imaging_system.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "optics/scene/object_pen.h"
#include "platform/gfx/geometry.h"
#include "platform/io/stream.h"
#include "platform/text/number.h"

namespace optics {

namespace {

// Colours carry red in the low byte, then green, then blue, so 0x0000FF is pure red.
constexpr gfx::Color kLensColor = 0xF8EBA5;
constexpr gfx::Color kObjectColor = 0x008000;
constexpr gfx::Color kRayAColor = 0x0000FF;
constexpr gfx::Color kRayBColor = 0xEEAEE8;
// Panel pictures larger than this are drawn at this size: the sizes come
// from documents unchecked.
constexpr int kMaxPanelSide = 4096;

// The upright candle, drawn per pixel into a w x h picture (unit = the
// 46 x 212 frame), on white.
gfx::Color CandlePixel(double u, double v) {
  auto in_ellipse = [&](double cx, double cy, double rx, double ry) {
    const double dx = (u - cx) / rx, dy = (v - cy) / ry;
    return dx * dx + dy * dy <= 1;
  };
  // The first match wins, so the order of the tests is the stacking order. The core has to come
  // before the yellow flame that surrounds it, and the wick before the body, whose top two rows it
  // overlaps.
  if (in_ellipse(23, 48, 4, 10)) return 0x00A5FF;   // the flame's orange core
  if (in_ellipse(23, 42, 8, 20)) return 0x00FFFF;   // the yellow flame
  if (u >= 22 && u < 24 && v >= 58 && v < 68) return 0x202020;  // wick
  if (u >= 13 && u < 33 && v >= 66 && v < 196) return 0x3C3CDC;  // red body
  if (in_ellipse(23, 200, 18, 7)) return 0x909090;  // the holder
  return gfx::clWhite;
}

int Channel(gfx::Color c, int i) { return static_cast<int>((c >> (8 * i)) & 0xFF); }

// Box blur of radius r along x and then y, edges held.
gfx::Bitmap Blurred(const gfx::Bitmap& in, int r) {
  // A radius of 0 or less has nothing to average and returns the input unchanged.
  if (r <= 0) return in;
  const int w = in.Width(), h = in.Height();
  gfx::Bitmap pass(w, h), out(w, h);
  auto blur = [&](const gfx::Bitmap& src, gfx::Bitmap& dst, bool along_x) {
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        int sum[3] = {0, 0, 0};
        for (int d = -r; d <= r; ++d) {
          // Positions past the border are pulled back to it, so the edge pixel is counted several
          // times and the divisor stays 2r + 1 everywhere.
          const int sx = along_x ? std::clamp(x + d, 0, w - 1) : x;
          const int sy = along_x ? y : std::clamp(y + d, 0, h - 1);
          const gfx::Color c = src.Pixel(sx, sy);
          for (int i = 0; i < 3; ++i) sum[i] += Channel(c, i);
        }
        // Adding n / 2 before dividing rounds to the nearest value: with r = 1 and a sum of 5, (5
        // + 1) / 3 gives 2, where plain division would give 1.
        const int n = 2 * r + 1;
        dst.SetPixel(x, y,
                     static_cast<gfx::Color>((sum[0] + n / 2) / n) | static_cast<gfx::Color>((sum[1] + n / 2) / n) << 8 |
                         static_cast<gfx::Color>((sum[2] + n / 2) / n) << 16);
      }
    }
  };
  blur(in, pass, true);
  blur(pass, out, false);
  return out;
}

// Lays eight frames side by side. Frames 0 to 6 hold the upside-down candle, blurred with radius
// 0, 2, 4 and so on up to 12; frame 7 is the sharp upright one. ImageOnPanel picks from the first
// seven by its focus error, so the order must not change.
gfx::Bitmap MakeResourcePicture() {
  gfx::Bitmap upright(kCandleFrameWidth, kCandleFrameHeight);
  for (int y = 0; y < kCandleFrameHeight; ++y) {
    for (int x = 0; x < kCandleFrameWidth; ++x) upright.SetPixel(x, y, CandlePixel(x + 0.5, y + 0.5));
  }
  gfx::Bitmap inverted(kCandleFrameWidth, kCandleFrameHeight);
  for (int y = 0; y < kCandleFrameHeight; ++y) {
    for (int x = 0; x < kCandleFrameWidth; ++x) {
      inverted.SetPixel(x, y, upright.Pixel(x, kCandleFrameHeight - 1 - y));
    }
  }
  gfx::Bitmap res(8 * kCandleFrameWidth, kCandleFrameHeight);
  auto put = [&](const gfx::Bitmap& frame, int k) {
    for (int y = 0; y < kCandleFrameHeight; ++y) {
      for (int x = 0; x < kCandleFrameWidth; ++x) res.SetPixel(k * kCandleFrameWidth + x, y, frame.Pixel(x, y));
    }
  };
  for (int k = 0; k < 7; ++k) put(Blurred(inverted, 2 * k), k);
  put(upright, 7);
  return res;
}

BaseDataStruct F(int x, int y) { return {static_cast<float>(x), static_cast<float>(y)}; }

// Two 10-px strokes from tip at angle + spread and angle - spread.
void ArrowHead(gfx::Canvas& c, const BaseDataStruct& tip, float angle, float spread = 150) {
  PlainLine(c, tip, PointAtAngle(tip, angle + spread, 10));
  PlainLine(c, tip, PointAtAngle(tip, angle - spread, 10));
}

void Text(gfx::Canvas& c, float x, float y, const std::string& s) { c.TextOut(Trunc(x), Trunc(y), s); }

gfx::Rect Box(const BaseDataStruct& origin, int w, int h) {
  return {Trunc(origin.x), Trunc(origin.y), Trunc(origin.x + w), Trunc(origin.y + h)};
}

// Where a panel picture of w x h (each at most kMaxPanelSide) is drawn at
// (x, y), placed as the canvas places a bitmap it draws there.
gfx::Rect PanelRect(int x, int y, int w, int h) {
  // With the origin held to a thousand million either way and sides of at most 4096, the sums
  // below fit in an int.
  x = std::clamp(x, -1000000000, 1000000000);
  y = std::clamp(y, -1000000000, 1000000000);
  return {x, y, x + w, y + h};
}
gfx::Rect PanelRect(const BaseDataStruct& origin, int w, int h) { return PanelRect(Trunc(origin.x), Trunc(origin.y), w, h); }

bool InBox(int x, int y, const BaseDataStruct& origin, int w, int h) {
  return IsInBox(F(x, y), origin.x, origin.y, origin.x + w, origin.y + h);
}

// The crossing of the unbounded lines a1-a2 and b1-b2, or (0, 0).
BaseDataStruct CrossOrZero(const BaseDataStruct& a1, const BaseDataStruct& a2, const BaseDataStruct& b1,
                           const BaseDataStruct& b2) {
  BaseDataStruct p;
  // Parallel lines have no crossing, which is the case of an object exactly one focal length from
  // the lens. The result (0, 0) then stands for "no image" and looks the same as a real crossing
  // at that point.
  if (!MakeLine(a1, a2, kUnboundedLine).IntersectSegment(MakeLine(b1, b2, kUnboundedLine), &p)) return {0, 0};
  if (!std::isfinite(p.x) || !std::isfinite(p.y)) return {0, 0};
  return p;
}

}  // namespace

const gfx::Bitmap& ImagingResourcePicture() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const gfx::Bitmap picture = MakeResourcePicture();
  return picture;
}

namespace {

std::array<gfx::Bitmap, 8> MakeCandleFrames() {
  const gfx::Bitmap& res = ImagingResourcePicture();
  std::array<gfx::Bitmap, 8> frames;
  for (int k = 0; k < 8; ++k) {
    gfx::Bitmap frame(kCandleFrameWidth, kCandleFrameHeight);
    for (int y = 0; y < kCandleFrameHeight; ++y) {
      for (int x = 0; x < kCandleFrameWidth; ++x) frame.SetPixel(x, y, res.Pixel(k * kCandleFrameWidth + x, y));
    }
    frames[static_cast<size_t>(k)] = std::move(frame);
  }
  return frames;
}

// Made once: a copy shares the pixels until it is drawn on, so every imaging
// system of a document holds its candle for the price of a handle.
const gfx::Bitmap& SharedCandleFrame(int k) {
  static const std::array<gfx::Bitmap, 8> frames = MakeCandleFrames();
  return frames[static_cast<size_t>(std::clamp(k, 0, 7))];
}

}  // namespace

gfx::Bitmap CandleFrame(int k) { return SharedCandleFrame(k); }

gfx::Bitmap ImagingObjectPicture() {
  gfx::Bitmap icon(24, 24);
  for (int y = 0; y < 24; ++y) {
    // Takes one sample at the centre of each icon pixel, scaled to the candle's frame. Pixel (11,
    // 11) reads about (22.0, 101.6), which lies in the red body.
    for (int x = 0; x < 24; ++x) icon.SetPixel(x, y, CandlePixel((x + 0.5) * 46.0 / 24, (y + 0.5) * 212.0 / 24));
  }
  return icon;
}

ImagingSystem::ImagingSystem(gfx::Canvas* canvas) : DrawObjectUnit(canvas, "ImagingSystem"), PanelPicture(CandleFrame(7)) {
  PointCount = 10;
  // White is the background CandlePixel returns outside the candle, so only the candle itself
  // shows when the picture is drawn.
  PanelPicture.transparent = true;
  PanelPicture.transparent_color = gfx::clWhite;
}

// --- construction ------------------------------------------------------------------

void ImagingSystem::ComputeImage(BaseDataStruct& a, BaseDataStruct& b) const {
  const BaseDataStruct o = Midpoint(P[6], P[7]);
  const BaseDataStruct focus{o.x + FocalLength, o.y};
  a = CrossOrZero(PerpendicularFoot(P[4], P[6], P[7]), focus, P[4], o);
  b = CrossOrZero(PerpendicularFoot(P[5], P[6], P[7]), focus, P[5], o);
}

// Decides what the image panel shows from the stored ImageA and ImageB, so ComputeImage or Load
// must have filled them first. A default result with shown unset leaves the panel empty.
ImagingSystem::PanelImage ImagingSystem::ImageOnPanel() const {
  PanelImage img;
  // Only an image to the right of the lens can be caught on the screen. Written as a negated
  // comparison so that a NaN is turned away too.
  if (!(ImageA.x > P[6].x)) return img;
  // The blur step grows with the distance between image and screen: under 2 px gives frame 0, 2 to
  // under 12 px gives frame 1, and 52 to under 62 px gives frame 6. From 62 px on nothing is
  // shown.
  const double k = std::trunc((std::fabs(ImageA.x - P[8].x) + 8) * 0.1);
  if (!(k <= 6)) return img;
  const float object = PointDistance(P[4], P[5]);
  float m = PointDistance(ImageA, ImageB) / object;
  // An object and image both of zero length give 0 / 0. This must be caught before the min, which
  // would pass a NaN through; an infinite ratio is simply held to 10.
  if (std::isnan(m)) return img;
  m = std::min(m, 10.0f);
  const float w = ObjectPanelWidth * m, h = ObjectPanelHeight * m;
  // A panel a document puts past gfx's far bound is taken there, as all
  // drawing is: the picture's corners are then ints.
  const int x = gfx::Clip(Trunc((ImagePanelWidth - w) * 0.5f + ImagePanelOrigin.x));
  // Carries the image's height relative to the screen's first end over to the panel. A real image
  // is inverted, so ImageB, the image of the foot, is its top: 30 px below P[8] puts the picture
  // 30 px below the panel's upper edge.
  const int y = gfx::Clip(Trunc(ImageB.y - P[8].y + ImagePanelOrigin.y));
  img.shown = true;
  img.frame = static_cast<int>(k);
  img.magnification = m;
  // The sum is formed in 64 bits because the corner may already sit at the far bound, where adding
  // the size could overflow an int.
  img.rect = {x, y, gfx::Clip(int64_t{x} + Trunc(w)), gfx::Clip(int64_t{y} + Trunc(h))};
  return img;
}

// Walks from the lens centre to the right edge and then to the left edge in steps of one focal
// length. With the lens at 300, f = 100 and the right edge at 650 it visits 300, 400, 500 and 600
// with k = 0 to 3. Each step starts from a whole pixel, so f = 100.5 gives 400 and then 500. The
// centre is visited by both passes when it lies inside the frame.
template <class Visit>
void ImagingSystem::ForEachFocalMark(Visit visit) const {
  const BaseDataStruct left = Midpoint(P[0], P[3]), right = Midpoint(P[1], P[2]);
  const float f = FocalLength;
  const int start = Trunc(Midpoint(P[6], P[7]).x);
  // Each pass stops once x no longer moves towards its edge: a focal length
  // below 1 px (or not a number) would otherwise never end it. A frame edge
  // far away (3e38 is a valid float) would still give a mark per focal length
  // up to the largest int, so each pass also ends after kMaxFocalMarks.
  auto pass = [&](int sign, auto inside) {
    int x = start;
    for (int k = 0; k < kMaxFocalMarks && inside(x); ++k) {
      visit(x, k);
      const int next = Trunc(x + sign * f);
      if (sign * (int64_t{next} - x) <= 0) break;
      x = next;
    }
  };
  pass(1, [&](int x) { return x < right.x; });
  pass(-1, [&](int x) { return x > left.x; });
}

namespace {
// The mark at the lens centre gets no label; the others read "1f", "2f" and so on.
std::string MarkLabel(int k) { return k > 0 ? std::to_string(k) + "f" : ""; }
}  // namespace

std::vector<ImagingSystem::Mark> ImagingSystem::FocalMarks() const {
  std::vector<Mark> marks;
  ForEachFocalMark([&](int x, int k) { marks.push_back({x, MarkLabel(k)}); });
  return marks;
}

int ImagingSystem::FocalMarkCount() const {
  int n = 0;
  // Counts by the same walk that builds the marks, so the two agree; the centre counts twice when
  // both passes reach it.
  ForEachFocalMark([&](int, int) { ++n; });
  return n;
}

// --- drawing -----------------------------------------------------------------------

void ImagingSystem::Draw(int mode) {
  if (mode != 1 && mode != 2) return;
  gfx::Canvas& c = *Canvas;
  // The frame is the clip area for the bench itself. It is taken from P[0] and P[2], the opposite
  // corners.
  c.SetClipRect({Trunc(P[0].x), Trunc(P[0].y), Trunc(P[2].x), Trunc(P[2].y)});
  c.pen.width = LineWidth;
  c.pen.style = gfx::PenStyle::Solid;
  c.brush.style = gfx::BrushStyle::Clear;
  c.font.color = kLensColor;
  c.pen.mode = mode == 1 ? gfx::PenMode::Xor : gfx::PenMode::Copy;
  c.pen.color = mode == 1 ? RubberColor : Color;
  // A set flag swallows the bench part of one Draw, in either mode, and clears itself. The panels
  // below are not affected by it.
  if (SkipNextDraw) {
    SkipNextDraw = 0;
  } else if (mode == 2) {
    DrawNormal();
  } else {
    DrawRubber();
  }
  // The clip has to go before the panels are drawn, since they can be dragged to places outside
  // the frame.
  c.ClearClip();
  if (mode == 2 && Linked) DrawPanels();
}

// Sets its own colour even in rubber drawing. In Xor mode that works because both draws of a pair
// use the same colour, so the second removes the first.
void ImagingSystem::DrawObjectArrow() {
  gfx::Canvas& c = *Canvas;
  c.pen.color = kObjectColor;
  PlainLine(c, P[5], P[4]);
  ArrowHead(c, P[4], LineAngle(P[5], P[4]));
}

void ImagingSystem::DrawLens() {
  gfx::Canvas& c = *Canvas;
  c.pen.color = kLensColor;
  PlainLine(c, P[7], P[6]);
  const float b = LineAngle(P[6], P[7]);
  // Strokes at b ± 150 from P[7] and b ± 30 from P[6] both lean back along the lens, so the two
  // tips point outwards, as in the usual sign for a converging lens.
  ArrowHead(c, P[7], b);
  ArrowHead(c, P[6], b, 30);
}

// Draws the screen as a slanted sheet: the left edge is raised by 5 px and the right one lowered
// by 5. For ends at (400, 100) and (400, 300) the corners are (390, 95), (390, 295), (410, 305)
// and (410, 105), with a thick foot from (390, 305) to (410, 315). The colour is whatever the pen
// holds, so callers set it first.
void ImagingSystem::DrawScreen() {
  gfx::Canvas& c = *Canvas;
  c.pen.width = 1;
  c.brush.style = gfx::BrushStyle::Clear;
  const gfx::Point outline[4] = {{Trunc(P[8].x - 10), Trunc(P[8].y - 5)},
                                 {Trunc(P[9].x - 10), Trunc(P[9].y - 5)},
                                 {Trunc(P[9].x + 10), Trunc(P[9].y + 5)},
                                 {Trunc(P[8].x + 10), Trunc(P[8].y + 5)}};
  c.Polygon(outline);
  PlainLine(c, P[9], {P[9].x, P[9].y + 10});
  c.pen.width = 3;
  const int y1 = Trunc(P[9].y - 5), y2 = Trunc(P[9].y + 5);
  // A screen far off the picture (a document may put it anywhere) is
  // stroked where ints still hold the stroke's ends.
  c.MoveTo(Trunc(P[9].x - 10), gfx::Clip(int64_t{y1} + 10));
  c.LineTo(Trunc(P[9].x + 10), gfx::Clip(int64_t{y2} + 10));
  c.pen.width = 1;
  c.pen.style = gfx::PenStyle::DashDotDot;
  PlainLine(c, P[8], P[9]);
  c.pen.style = gfx::PenStyle::Solid;
}

void ImagingSystem::DrawNormal() {
  gfx::Canvas& c = *Canvas;
  if (ShowFrame) c.Rectangle(Trunc(P[0].x), Trunc(P[0].y), Trunc(P[2].x), Trunc(P[2].y));
  DrawObjectArrow();
  Text(c, P[5].x - 10, P[5].y + 10, "物体");
  if (!ObjectPicture.Empty()) {
    // The picture is centred on the object arrow; HitTest builds the same box for clicks, and the
    // two must stay in step.
    const BaseDataStruct m = Midpoint(P[4], P[5]);
    c.Draw(Trunc(m.x - ObjectPicture.Width() / 2), Trunc(m.y - ObjectPicture.Height() / 2), ObjectPicture);
  }
  Text(c, P[4].x - 12, P[4].y, "A");
  Text(c, P[5].x - 12, P[5].y - 5, "B");
  DrawLens();
  Text(c, P[7].x - 15, P[7].y + 5, "凸透镜");
  c.pen.color = kLensColor;
  DrawScreen();
  Text(c, P[9].x - 10, P[9].y + 20, "屏幕");
  // The principal axis on the frame's middle line and the focal marks.
  const BaseDataStruct left = Midpoint(P[0], P[3]), right = Midpoint(P[1], P[2]);
  c.pen.width = 1;
  c.pen.style = gfx::PenStyle::DashDotDot;
  PlainLine(c, left, right);
  c.font.color = Color;
  // The labels' row, kept within gfx's far bound as their text is drawn.
  const int ly = gfx::Clip(Trunc(left.y));
  // Marks outside what the canvas may draw on are left out; the last of a far
  // pass may sit at the largest int, where its outline would overflow.
  // Only the marks drawn get their labels made.
  const gfx::Rect clip = c.ClipRect();
  ForEachFocalMark([&](int x, int k) {
    if (x < clip.left - 2 || x > clip.right + 2) return;
    c.pen.style = gfx::PenStyle::Solid;
    c.Ellipse(x - 2, Trunc(left.y - 2), x + 2, Trunc(left.y + 2));
    if (k > 0) c.TextOut(x, ly + 15, MarkLabel(k));
  });
  // The rays come last in the bench so that they lie over the axis and marks, and before Draw goes
  // on to the panels, which need the image points computed here.
  if (ShowRays) DrawConstruction();
}

void ImagingSystem::DrawConstruction() {
  gfx::Canvas& c = *Canvas;
  c.pen.width = 1;
  c.pen.style = gfx::PenStyle::Solid;
  const BaseDataStruct o = Midpoint(P[6], P[7]);
  const BaseDataStruct ha = PerpendicularFoot(P[4], P[6], P[7]), hb = PerpendicularFoot(P[5], P[6], P[7]);
  c.pen.color = kRayAColor;
  PlainLine(c, P[4], ha);
  PlainLine(c, P[4], o);
  c.pen.color = kRayBColor;
  PlainLine(c, P[5], hb);
  PlainLine(c, P[5], o);
  // Refreshes the stored image points that ImageOnPanel reads later in the same Draw. While
  // ShowRays is off they keep their last computed or loaded values.
  ComputeImage(ImageA, ImageB);
  if (ImageA.x < P[6].x) c.pen.style = gfx::PenStyle::Dot;  // a virtual image
  c.pen.color = kRayAColor;
  // From here on the strokes run from the lens to the image. For an image on the object's side
  // they lead backwards, which is why they are dotted in that case.
  PlainLine(c, ha, ImageA);
  PlainLine(c, o, ImageA);
  c.pen.color = kRayBColor;
  PlainLine(c, hb, ImageB);
  PlainLine(c, o, ImageB);
  c.pen.color = kObjectColor;
  PlainLine(c, ImageB, ImageA);
  ArrowHead(c, ImageA, DirectionAngle(ImageB, ImageA));
  c.font.color = Color;
  Text(c, ImageA.x, ImageA.y - 5, "A'");
  Text(c, ImageB.x, ImageB.y, "B'");
  c.pen.style = gfx::PenStyle::Solid;
}

void ImagingSystem::DrawPanels() {
  gfx::Canvas& c = *Canvas;
  c.pen.color = Color;
  c.pen.style = gfx::PenStyle::Solid;
  c.pen.width = 1;
  c.pen.mode = gfx::PenMode::Copy;
  c.brush.style = gfx::BrushStyle::Clear;
  // The object panel: the candle, transparent on white. Stretched straight
  // onto the drawing, which costs the pixels that show, not the panel's.
  const int ow = std::clamp(ObjectPanelWidth, 0, kMaxPanelSide), oh = std::clamp(ObjectPanelHeight, 0, kMaxPanelSide);
  // The candle is drawn at no more than kMaxPanelSide, while the border below uses the panel's
  // full size. A zero or negative size draws no picture.
  if (ow > 0 && oh > 0) c.StretchDraw(PanelRect(ObjectPanelOrigin, ow, oh), PanelPicture);
  c.Rectangle(Box(ObjectPanelOrigin, ObjectPanelWidth, ObjectPanelHeight));
  c.pen.style = gfx::PenStyle::Dot;
  // The dotted line ties the panel's centre to the object it depicts; the image panel has a
  // matching one to the screen.
  PlainLine(c,
            {ObjectPanelOrigin.x + ObjectPanelWidth / 2.0f, ObjectPanelOrigin.y + ObjectPanelHeight / 2.0f},
            Midpoint(P[4], P[5]));
  // The image panel: white, with what the screen catches.
  c.pen.style = gfx::PenStyle::Solid;
  c.brush.color = gfx::clWhite;
  c.brush.style = gfx::BrushStyle::Solid;
  const gfx::Rect panel = Box(ImagePanelOrigin, ImagePanelWidth, ImagePanelHeight);
  c.Rectangle(panel);
  c.pen.style = gfx::PenStyle::Dot;
  c.brush.style = gfx::BrushStyle::Clear;
  PlainLine(c, {ImagePanelOrigin.x + ImagePanelWidth / 2.0f, ImagePanelOrigin.y + ImagePanelHeight / 2.0f},
            Midpoint(P[8], P[9]));
  c.pen.style = gfx::PenStyle::Solid;
  const PanelImage img = ImageOnPanel();
  if (!img.shown) return;
  // The image may be up to ten times the size of the object panel, so it is clipped to the image
  // panel.
  c.SetClipRect(panel);
  const int w = std::clamp(img.rect.Width(), 0, kMaxPanelSide), h = std::clamp(img.rect.Height(), 0, kMaxPanelSide);
  if (w > 0 && h > 0) c.StretchDraw(PanelRect(img.rect.left, img.rect.top, w, h), SharedCandleFrame(img.frame));
  c.ClearClip();
}

// Draws just the selected part, which is what MoveBy is about to change or has changed.
// SelectedPart is a float, but it holds small whole numbers here, which compare exactly; -1 is
// treated like the frame.
void ImagingSystem::DrawRubber() {
  gfx::Canvas& c = *Canvas;
  const float part = SelectedPart;
  if (part == -1 || part == 0) {
    if (!ShowFrame) c.Rectangle(Trunc(P[0].x), Trunc(P[0].y), Trunc(P[2].x), Trunc(P[2].y));
  } else if (part == 1) {
    DrawObjectArrow();
  } else if (part == 2) {
    DrawLens();
  } else if (part == 3) {
    // DrawScreen does not choose a colour, unlike the object and the lens.
    c.pen.color = RubberColor;
    DrawScreen();
  } else if (part == 4 || part == 5) {
    // The panels may lie outside the frame, so its clip must be lifted before their outline is
    // drawn.
    c.ClearClip();
    c.pen.width = 1;
    c.pen.color = Color;
    if (part == 4) {
      c.Rectangle(Box(ObjectPanelOrigin, ObjectPanelWidth, ObjectPanelHeight));
    } else {
      c.Rectangle(Box(ImagePanelOrigin, ImagePanelWidth, ImagePanelHeight));
    }
  }
}

void ImagingSystem::DrawHandles() {
  gfx::Canvas& c = *Canvas;
  c.pen.width = LineWidth;
  c.pen.style = gfx::PenStyle::Solid;
  c.pen.color = Color;
  c.pen.mode = gfx::PenMode::Copy;
  c.brush.style = gfx::BrushStyle::Clear;
  c.Rectangle(Trunc(P[0].x), Trunc(P[0].y), Trunc(P[2].x), Trunc(P[2].y));
  // The frame corners are the only handles HitTest reports. The squares on the selected part below
  // just mark the selection, and that part moves as a whole.
  for (int i = 0; i < 4; ++i) DrawHandleSquare(P[i]);
  auto corners = [&](const BaseDataStruct& o, int w, int h) {
    for (const BaseDataStruct& p : {o, BaseDataStruct{o.x + w, o.y}, BaseDataStruct{o.x + w, o.y + h},
                                    BaseDataStruct{o.x, o.y + h}}) {
      DrawHandleSquare(p);
    }
  };
  if (SelectedPart == 1) {
    DrawHandleSquare(P[4]);
    DrawHandleSquare(P[5]);
  } else if (SelectedPart == 2) {
    DrawHandleSquare(P[6]);
    DrawHandleSquare(P[7]);
  } else if (SelectedPart == 3) {
    DrawHandleSquare(P[8]);
    DrawHandleSquare(P[9]);
  } else if (SelectedPart == 4) {
    corners(ObjectPanelOrigin, ObjectPanelWidth, ObjectPanelHeight);
  } else if (SelectedPart == 5) {
    corners(ImagePanelOrigin, ImagePanelWidth, ImagePanelHeight);
  }
}

// --- hit tests and moving --------------------------------------------------------

int ImagingSystem::HitTest(int x, int y) {
  GrabbedHandle = -1;
  SelectedPart = -1;
  int result = kHitNone;
  const BaseDataStruct m = F(x, y);
  // A later hit overwrites an earlier one, so the order of the calls sets the priority: frame,
  // object, lens, screen, then the panels on top.
  auto body = [&](bool hit, float part) {
    if (!hit) return;
    result = kHitBody;
    SelectedPart = part;
  };
  body(IsInBox(m, P[0].x, P[0].y, P[2].x, P[2].y), 0);
  body(IsOnSegment(m, P[4], P[5], 0.5f), 1);
  if (!ObjectPicture.Empty()) {
    const BaseDataStruct c = Midpoint(P[4], P[5]);
    const int hw = ObjectPicture.Width() / 2, hh = ObjectPicture.Height() / 2;
    body(IsInBox(m, c.x - hw, c.y - hh, c.x + hw, c.y + hh), 1);
  }
  body(IsOnSegment(m, P[6], P[7], 0.5f), 2);
  body(IsOnSegment(m, P[8], P[9], 0.5f), 3);
  if (Linked) {
    body(InBox(x, y, ObjectPanelOrigin, ObjectPanelWidth, ObjectPanelHeight), 4);
    body(InBox(x, y, ImagePanelOrigin, ImagePanelWidth, ImagePanelHeight), 5);
  }
  // Corner handles beat any body but leave SelectedPart as the tests above set it. A click on the
  // outer half of a corner square can therefore return a handle with SelectedPart still -1, which
  // DrawRubber also draws as the frame.
  const int h = HandleSize / 2;
  for (int i = 0; i < 4; ++i) {
    if (IsInBox(m, P[i].x - h, P[i].y - h, P[i].x + h, P[i].y + h)) {
      GrabbedHandle = i;
      return kHitHandle;
    }
  }
  return result;
}

bool ImagingSystem::IntersectsRect(float x1, float y1, float x2, float y2) {
  for (const BaseDataStruct& p : P) {
    if (IsInBox(p, x1, y1, x2, y2)) return true;
  }
  for (int i = 0; i < 10; ++i) {
    // Walks the ten points as one ring in index order, so the links between parts, such as P[3] to
    // P[4], count as well. The panels are not tested.
    if (SegmentPointsCrossRect(P[i], P[(i + 1) % 10], x1, y1, x2, y2)) return true;
  }
  return false;
}

ObjectPtr ImagingSystem::Clone() const { return ObjectPtr(new ImagingSystem(*this)); }
ObjectPtr ImagingSystem::CloneOffset(int dx, int dy) { return CloneDisplaced(*this, dx, dy); }

// In mode 1 x and y are the new place of a frame corner, in mode 2 the pointer position of a drag,
// in mode 3 a ready offset. Mode 3 moves the ten points and leaves the panel origins where they
// are.
void ImagingSystem::MoveBy(int mode, int x, int y) {
  // The rubber figure of the selected part frames each change; the caller
  // redraws the scene after the move anyway.
  if (Canvas) Draw(1);
  if (mode == 1) {
    MoveCorner(x, y);
  } else if (mode == 2) {
    DragPart(x, y);
  } else if (mode == 3) {
    OffsetPoints(P, x, y);
  }
  if (Canvas) Draw(1);
}

void ImagingSystem::MoveCorner(int x, int y) {
  if (GrabbedHandle < 0 || GrabbedHandle > 3) return;
  const BaseDataStruct to = F(x, y);
  BaseDataStruct& corner = P[GrabbedHandle];
  if (corner.x == to.x && corner.y == to.y) return;
  // All four corners are kept because moving one also changes two neighbours; a refused size has
  // to undo every one of them.
  BaseDataStruct before[4] = {P[0], P[1], P[2], P[3]};
  corner = to;
  switch (GrabbedHandle) {
    case 0:
      P[3].x = to.x;
      P[1].y = to.y;
      break;
    case 1:
      P[2].x = to.x;
      P[0].y = to.y;
      break;
    case 2:
      P[1].x = to.x;
      P[3].y = to.y;
      break;
    default:
      P[0].x = to.x;
      P[2].y = to.y;
      break;
  }
  const IntRect r = NormalizeRect({Trunc(P[0].x), Trunc(P[0].y), Trunc(P[2].x), Trunc(P[2].y)});
  // The frame never shrinks below 600 x 400 through a drag. The sides are compared in 64 bits
  // because corners from a document may lie far enough apart to overflow an int.
  if (int64_t{r.right} - r.left < 600 || int64_t{r.bottom} - r.top < 400) {
    std::copy(std::begin(before), std::end(before), P);
    return;
  }
  // Brings lens and screen back to the frame's middle line. Raising the top edge from 100 to 60
  // with the bottom at 500 moves the middle from 300 to 280, so points 6 to 9 go up by 20; the
  // object stays where it is.
  const int dy = Trunc(Midpoint(P[0], P[3]).y - Midpoint(P[6], P[7]).y);
  for (int i = 6; i < 10; ++i) P[i].y += dy;
}

void ImagingSystem::DragPart(int x, int y) {
  const int dx = Trunc(x - DragOrigin.x), dy = Trunc(y - DragOrigin.y);
  if (dx == 0 && dy == 0) return;
  // The origin moves on even when the limits below refuse the step, so refused movement is dropped
  // and not made up later.
  DragOrigin = F(x, y);
  const float part = SelectedPart;
  auto within = [](float v, float lo, float hi) { return v >= lo && v <= hi; };
  if (part == 0) {
    OffsetPoints(P, dx, dy);
  } else if (part == 1) {
    const BaseDataStruct a{P[4].x + dx, P[4].y + dy}, b{P[5].x + dx, P[5].y + dy};
    // The object stays at least 2 px inside the left frame edge, 10 px short of the lens, and
    // within the lens's height. Both ends must fit, or neither moves.
    const float x1 = P[0].x + 2, y1 = P[6].y, x2 = P[7].x - 10, y2 = P[7].y;
    if (IsInBox(a, x1, y1, x2, y2) && IsInBox(b, x1, y1, x2, y2)) {
      P[4] = a;
      P[5] = b;
    }
  } else if (part == 2) {
    // Together with the screen's limits this keeps the order object, lens, screen, right edge with
    // gaps of 10 px. With the object at 100 and the screen at 500 the lens may stand from 110 to
    // 490.
    const float lo = P[4].x + 10, hi = P[8].x - 10;
    // The pointer itself must be within the limits too. Otherwise a pointer that has overshot
    // would start pulling the lens back as soon as it turned round, while still outside.
    if (within(static_cast<float>(x), lo, hi) && within(P[6].x + dx, lo, hi)) {
      P[6].x += dx;
      P[7].x += dx;
    }
  } else if (part == 3) {
    const float lo = P[6].x + 10, hi = P[1].x - 10;
    if (within(static_cast<float>(x), lo, hi) && within(P[8].x + dx, lo, hi)) {
      P[8].x += dx;
      P[9].x += dx;
    }
  } else if (part == 4) {
    ObjectPanelOrigin.x += dx;
    ObjectPanelOrigin.y += dy;
  } else if (part == 5) {
    ImagePanelOrigin.x += dx;
    ImagePanelOrigin.y += dy;
  }
}

// --- record ------------------------------------------------------------------------

bool ImagingSystem::Save(io::Writer& w) const {
  DrawObjectUnit::Save(w);
  WritePoints(w, P);
  for (const BaseDataStruct& p : {SparePoint, ObjectPanelOrigin, ImagePanelOrigin, ImageA, ImageB}) {
    w.WriteFloat32(p.x);
    w.WriteFloat32(p.y);
  }
  w.WriteByte(SpareFlag);
  w.WriteByte(Linked);
  w.WriteFloat32(FocalLength);
  w.WriteFloat32(SelectedPart);
  w.WriteByte(ShowRays);
  // The panel sizes go out as they are and Load does not check them, so DrawPanels limits the
  // picture sizes when it uses them.
  for (int32_t v : {ObjectPanelWidth, ObjectPanelHeight, ImagePanelWidth, ImagePanelHeight}) w.WriteInt32(v);
  w.WriteByte(SkipNextDraw);
  WriteReserved(w);
  return true;
}

bool ImagingSystem::Load(io::Reader& r) {
  LoadBase(r);
  ReadPoints(r, P);
  for (BaseDataStruct* p : {&SparePoint, &ObjectPanelOrigin, &ImagePanelOrigin, &ImageA, &ImageB})
    ReadPoints(r, std::span(p, 1));
  SpareFlag = r.ReadByte();
  Linked = r.ReadByte();
  FocalLength = ReadFiniteFloat(r);
  SelectedPart = r.ReadFloat32();
  ShowRays = r.ReadByte();
  for (int32_t* v : {&ObjectPanelWidth, &ObjectPanelHeight, &ImagePanelWidth, &ImagePanelHeight}) *v = r.ReadInt32();
  SkipNextDraw = r.ReadByte();
  ReadReserved(r);
  // Every drawing and hit test walks between these points; one that is not
  // a number or infinite marks a damaged record, refused like a short one.
  auto finite = [](const BaseDataStruct& p) { return std::isfinite(p.x) && std::isfinite(p.y); };
  // The check runs after the whole record has been read into the members, so when it throws, the
  // object already holds the damaged values and must not be used further.
  if (!std::all_of(std::begin(P), std::end(P), finite) || !finite(ObjectPanelOrigin) ||
      !finite(ImagePanelOrigin) || !finite(ImageA) || !finite(ImageB)) {
    throw RecordDamaged("成像系统的坐标不是有限的数");
  }
  return true;
}

}  // namespace optics
