/*
 * Draws lines, shapes, pictures and text into small bitmaps through their Canvas and reads the
 * pixels back, holding them against counts worked out by hand, a plain pixel-by-pixel drawing, or
 * the same drawing made another way. A test sets pen, brush, font and clip on the canvas first,
 * since a drawing call takes them as they stand, and then calls Pixel, CountColor or Rows for the
 * result. Bitmaps are made afresh inside the tests, so no pixels or pens carry over from one to
 * the next. The list from Shapes serves both the xor and the clipping tests. Tests that draw or
 * measure text call EnsureGuiApplication beforehand.
 */
#include "platform/gfx/canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "platform/gfx/bitmap.h"
#include "platform/gfx/fonts.h"

namespace gfx {
namespace {

// A background where every pixel differs from its neighbours, so a shape that
// writes a pixel twice or forgets one shows up.
void PaintPattern(Bitmap& b) {
  for (int y = 0; y < b.Height(); ++y) {
    for (int x = 0; x < b.Width(); ++x) b.SetPixel(x, y, Rgb(x * 7 + y, y * 11 + 3 * x, (x ^ y) * 5));
  }
}

// Copies BytesPerLine bytes of each scan line, so two results compare equal only when the stored
// bytes agree, including whatever a line holds beyond its pixels. Only bitmaps of the same size
// and depth can be compared this way.
std::vector<uint8_t> Rows(Bitmap& b) {
  std::vector<uint8_t> out;
  for (int y = 0; y < b.Height(); ++y) {
    const uint8_t* r = b.ScanLine(y);
    out.insert(out.end(), r, r + b.BytesPerLine());
  }
  return out;
}

Bitmap White(int w, int h) {
  Bitmap b(w, h);
  b.Fill(clWhite);
  return b;
}

// Counts exact matches only. At 16 bits a colour may be stored rounded, so the colour asked for
// must be one that the depth holds exactly, or one read back from the bitmap.
int CountColor(Bitmap& b, Color c) {
  int n = 0;
  for (int y = 0; y < b.Height(); ++y) {
    for (int x = 0; x < b.Width(); ++x) n += b.Pixel(x, y) == c;
  }
  return n;
}

struct ShapeCase {
  const char* name;
  std::function<void(Canvas&)> draw;
};

// Each entry sets only the pen width, pen style or brush style it needs; colours, pen mode and
// clip are the caller's. An entry must also give the same drawing when called twice on one canvas,
// which is why the lines begin with their own MoveTo: LineTo leaves the pen position at its end.
std::vector<ShapeCase> Shapes() {
  return {
      {"line",
       [](Canvas& c) {
         c.MoveTo(3, 4);
         c.LineTo(50, 33);
       }},
      {"steep line off the edge",
       [](Canvas& c) {
         c.MoveTo(10, -20);
         c.LineTo(25, 90);
       }},
      {"wide line",
       [](Canvas& c) {
         c.pen.width = 4;
         c.MoveTo(5, 40);
         c.LineTo(55, 8);
       }},
      {"dotted polyline over itself",
       [](Canvas& c) {
         c.pen.style = PenStyle::Dot;
         const Point p[] = {{2, 2}, {60, 40}, {60, 2}, {2, 40}};
         c.Polyline(p);
       }},
      {"wide closed polyline",
       [](Canvas& c) {
         c.pen.width = 3;
         const Point p[] = {{5, 5}, {50, 10}, {20, 40}, {5, 5}};
         c.Polyline(p);
       }},
      {"filled rectangle", [](Canvas& c) { c.Rectangle(4, 5, 40, 30); }},
      {"rectangle, wide pen",
       [](Canvas& c) {
         c.pen.width = 3;
         c.Rectangle(10, 8, 50, 40);
       }},
      {"filled ellipse", [](Canvas& c) { c.Ellipse(6, 3, 47, 38); }},
      {"ellipse, wide pen, clear brush",
       [](Canvas& c) {
         c.pen.width = 5;
         c.brush.style = BrushStyle::Clear;
         c.Ellipse(-10, 4, 40, 60);
       }},
      {"arc", [](Canvas& c) { c.Arc(5, 5, 45, 45, 45, 25, 5, 45); }},
      {"pie", [](Canvas& c) { c.Pie(5, 5, 45, 45, 45, 25, 25, 5); }},
      {"self-crossing polygon",
       [](Canvas& c) {
         const Point p[] = {{32, 2}, {44, 44}, {6, 16}, {58, 16}, {20, 44}};
         c.Polygon(p);
       }},
  };
}

// The parameters are the pen mode and the bits per pixel, in that order; GetParam is unpacked by
// position.
class XorRestore : public ::testing::TestWithParam<std::tuple<PenMode, int>> {};

// Two writes of one colour cancel whatever the pixel held: 0x0F ^ 0x5A = 0x55, and 0x55 ^ 0x5A =
// 0x0F. NotXor cancels too, as its two inversions undo each other. The second drawing must
// therefore touch the same pixels with the same colours as the first, so a dotted line has to
// begin its pattern anew.
TEST_P(XorRestore, DrawingTwiceRestoresEveryByte) {
  const auto [mode, bits] = GetParam();
  for (const ShapeCase& shape : Shapes()) {
    SCOPED_TRACE(shape.name);
    Bitmap b(64, 48);
    b.SetPixelFormat(bits);
    PaintPattern(b);
    const std::vector<uint8_t> before = Rows(b);
    Canvas& c = b.Canvas();
    c.pen.color = Rgb(0x5A, 0xC3, 0x96);
    c.brush.color = Rgb(0x21, 0x84, 0xE7);
    c.pen.mode = mode;
    shape.draw(c);
    // Without this check a shape that draws nothing at all would pass the comparison below.
    EXPECT_NE(Rows(b), before) << "the shape drew nothing";
    shape.draw(c);
    EXPECT_EQ(Rows(b), before);
  }
}

// Two modes by three depths give six runs, each of which goes through the whole list of shapes.
INSTANTIATE_TEST_SUITE_P(Modes, XorRestore,
                         ::testing::Combine(::testing::Values(PenMode::Xor, PenMode::NotXor),
                                            ::testing::Values(32, 24, 16)));

// A line paints its start and leaves out its end, yet the pen position moves to that end. Most
// cases appear in both directions, since the pixel left out changes sides when the line is turned
// round.
TEST(CanvasLine, LeavesOutItsLastPixel) {
  struct Case {
    int x1, y1, x2, y2;
  };
  const Case cases[] = {{2, 5, 12, 5},  {12, 5, 2, 5},  {4, 1, 4, 15}, {4, 15, 4, 1},
                        {1, 1, 11, 11}, {11, 11, 1, 1}, {3, 2, 8, 17}, {18, 3, 2, 9}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.x1 << "," << k.y1 << " -> " << k.x2 << "," << k.y2);
    Bitmap b = White(20, 20);
    b.Canvas().pen.color = clBlack;
    b.Canvas().MoveTo(k.x1, k.y1);
    b.Canvas().LineTo(k.x2, k.y2);
    EXPECT_EQ(b.Pixel(k.x1, k.y1), clBlack);
    EXPECT_EQ(b.Pixel(k.x2, k.y2), clWhite);
    // A line has one pixel for each step along its longer axis. From (3, 2) to (8, 17) the
    // distances are 5 and 15, so 15 pixels are black; with the end painted there would be 16.
    EXPECT_EQ(CountColor(b, clBlack), std::max(std::abs(k.x2 - k.x1), std::abs(k.y2 - k.y1)));
    EXPECT_EQ(b.Canvas().PenPos(), (Point{k.x2, k.y2}));
  }
}

TEST(CanvasLine, ConsecutiveSegmentsMeetWithoutGapOrOverlap) {
  // Xor makes a pixel written twice disappear.
  Bitmap b(30, 30);
  b.Fill(clBlack);
  Canvas& c = b.Canvas();
  c.pen.color = clWhite;
  c.pen.mode = PenMode::Xor;
  const Point p[] = {{2, 2}, {20, 2}, {20, 20}, {2, 20}, {2, 2}};
  c.Polyline(p);
  // Each side runs over 18 pixels, its start included and its end left to the next side: the first
  // covers x = 2 to 19, and the second begins at x = 20. The last side stops short of (2, 2),
  // which the first has painted already. A corner written twice would turn black again and lower
  // the count of 72.
  EXPECT_EQ(CountColor(b, clWhite), 4 * 18);
  for (const Point& q : p) EXPECT_EQ(b.Pixel(q.x, q.y), clWhite);
}

TEST(CanvasLine, WidePensCoverTheirWidth) {
  for (int width : {2, 3, 4, 5}) {
    SCOPED_TRACE(width);
    Bitmap b = White(40, 40);
    b.Canvas().pen.width = width;
    b.Canvas().MoveTo(10, 20);
    b.Canvas().LineTo(30, 20);
    int rows = 0;
    // Column 20 is the middle of the line, well away from both ends, so the shape of the ends has
    // no part in the count. For even widths the test holds the number of rows but not the side on
    // which the odd row falls.
    for (int y = 0; y < 40; ++y) rows += b.Pixel(20, y) == clBlack;
    EXPECT_EQ(rows, width);
  }
}

TEST(CanvasLine, StyledPensFollowTheirPatternAndTheBackgroundMode) {
  struct Case {
    PenStyle style;
    std::string pattern;  // along the first 24 pixels: # pen, . gap
  };
  // Dashes and gaps come in multiples of three pixels, and every pattern repeats within 24: Dot
  // after 6, the others after 24, as in 9 + 6 + 3 + 6 for DashDot. The line below is 30 long, so
  // its left-out last pixel is not among the 24 looked at.
  const Case cases[] = {
      {PenStyle::Dot, "###...###...###...###..."},
      {PenStyle::Dash, "##################......"},
      {PenStyle::DashDot, "#########......###......"},
      {PenStyle::DashDotDot, "#########...###...###..."},
  };
  for (const Case& k : cases) {
    for (bool opaque : {true, false}) {
      SCOPED_TRACE(k.pattern + (opaque ? " opaque" : " transparent"));
      Bitmap b = White(40, 3);
      Canvas& c = b.Canvas();
      c.pen.style = k.style;
      c.pen.color = clRed;
      c.brush.color = clBlue;
      c.brush.style = opaque ? BrushStyle::Solid : BrushStyle::Clear;
      c.MoveTo(0, 1);
      c.LineTo(30, 1);
      for (int x = 0; x < 24; ++x) {
        // The brush decides the gaps: a solid one paints them in its colour, a clear one leaves
        // the white that was there.
        const Color want = k.pattern[x] == '#' ? clRed : (opaque ? clBlue : clWhite);
        EXPECT_EQ(b.Pixel(x, 1), want) << "x = " << x;
      }
    }
  }
}

// Copy-mode styled lines on 32 bits have a way of their own; the other
// depths draw them as every pen mode is drawn. Where a line enters the
// picture part-way along, its pattern must go on from where it started.
TEST(CanvasLine, AStyledLineIsTheSameAtEveryDepthWhereverItEntersThePicture) {
  // The lines come in from different sides, steep and flat, some starting well outside the 60 x 45
  // picture. A pattern counted from the first visible pixel instead of the line's start would be
  // shifted here.
  const std::vector<std::vector<Point>> lines = {
      {{-7, 10}, {50, 13}},   {{-40, -25}, {45, 30}}, {{10, -33}, {14, 60}}, {{55, 40}, {-9, -5}},
      {{3, 3}, {57, 41}},     {{-20, 20}, {70, 22}},  {{30, 50}, {31, -13}},
      {{-5, 5}, {30, 44}, {62, -3}, {-8, 30}},  // a polyline carries the pattern on
  };
  for (const PenStyle style : {PenStyle::Dot, PenStyle::Dash, PenStyle::DashDot, PenStyle::DashDotDot}) {
    for (const bool opaque : {true, false}) {
      SCOPED_TRACE(testing::Message() << "style " << static_cast<int>(style) << (opaque ? " opaque" : ""));
      Bitmap deep(60, 45), shallow(60, 45);
      // At 24 bits a channel still has its full eight bits, so the two pictures can be compared
      // colour for colour; 16 bits would round the colours and differ for that reason alone.
      shallow.SetPixelFormat(24);
      for (Bitmap* b : {&deep, &shallow}) {
        PaintPattern(*b);
        Canvas& c = b->Canvas();
        c.pen.style = style;
        c.pen.color = Rgb(0xC0, 0x20, 0x40);
        c.brush.color = Rgb(0x10, 0x90, 0xE0);
        c.brush.style = opaque ? BrushStyle::Solid : BrushStyle::Clear;
        for (const auto& line : lines) c.Polyline(line);
      }
      // The differences are summed and checked once, so a shifted pattern gives one failure with
      // its extent rather than up to 2700 messages.
      int differ = 0;
      for (int y = 0; y < 45; ++y) {
        for (int x = 0; x < 60; ++x) differ += deep.Pixel(x, y) != shallow.Pixel(x, y);
      }
      EXPECT_EQ(differ, 0);
    }
  }
}

TEST(CanvasModes, RasterOperationsCombinePenAndDestination) {
  struct Case {
    PenMode mode;
    Color expected;
  };
  // The blue bytes 0x33 and 0x55 contain all four pairings of a destination bit with a pen bit, so
  // any two different bitwise operations give different blues. Merge, for instance, is 0x33 | 0x55
  // = 0x77 and Mask is 0x33 & 0x55 = 0x11.
  const Color dst = Rgb(0x0F, 0xF0, 0x33), pen = Rgb(0x3C, 0x3C, 0x55);
  const Case cases[] = {
      {PenMode::Copy, pen},
      {PenMode::Merge, Rgb(0x3F, 0xFC, 0x77)},
      {PenMode::Mask, Rgb(0x0C, 0x30, 0x11)},
      {PenMode::Xor, Rgb(0x33, 0xCC, 0x66)},
      {PenMode::NotXor, Rgb(0xCC, 0x33, 0x99)},
      {PenMode::Not, Rgb(0xF0, 0x0F, 0xCC)},
      {PenMode::NotCopy, Rgb(0xC3, 0xC3, 0xAA)},
      {PenMode::Black, clBlack},
      {PenMode::White, clWhite},
      {PenMode::Nop, dst},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(static_cast<int>(k.mode));
    Bitmap b(8, 8);
    b.Fill(dst);
    b.Canvas().pen.color = pen;
    b.Canvas().pen.mode = k.mode;
    b.Canvas().MoveTo(0, 3);
    // Ending at x = 8, one past the picture, makes the line cover the full row, as the last pixel
    // is left out. Row 2 is read afterwards to see that the mode touches nothing beside the line.
    b.Canvas().LineTo(8, 3);
    EXPECT_EQ(b.Pixel(4, 3), k.expected);
    EXPECT_EQ(b.Pixel(4, 2), dst);
  }
}

TEST(CanvasRectangle, ExcludesRightColumnAndBottomRow) {
  Bitmap b = White(20, 20);
  Canvas& c = b.Canvas();
  c.pen.color = clRed;
  c.brush.color = clBlue;
  c.Rectangle(2, 3, 10, 8);
  for (int x = 2; x <= 9; ++x) {
    EXPECT_EQ(b.Pixel(x, 3), clRed) << x;
    EXPECT_EQ(b.Pixel(x, 7), clRed) << x;
    EXPECT_EQ(b.Pixel(x, 8), clWhite) << x;
  }
  for (int y = 3; y <= 7; ++y) {
    EXPECT_EQ(b.Pixel(2, y), clRed);
    EXPECT_EQ(b.Pixel(9, y), clRed);
    EXPECT_EQ(b.Pixel(10, y), clWhite);
  }
  // The rectangle covers x = 2 to 9 and y = 3 to 7. With the one-pixel frame taken off, x = 3 to 8
  // and y = 4 to 6 remain for the brush, 6 by 3.
  EXPECT_EQ(CountColor(b, clBlue), 6 * 3);
  // Corners given the other way round draw the same rectangle.
  Bitmap swapped = White(20, 20);
  swapped.Canvas().pen.color = clRed;
  swapped.Canvas().brush.color = clBlue;
  swapped.Canvas().Rectangle(10, 8, 2, 3);
  EXPECT_EQ(Rows(swapped), Rows(b));
}

TEST(CanvasRectangle, PenAndBrushVariants) {
  struct Case {
    const char* name;
    bool pen, brush;
    int red, blue;
  };
  // Without a pen the fill is one pixel narrower and lower, as GDI draws it.
  const Case cases[] = {{"pen only", true, false, 22, 0},
                        {"brush only", false, true, 0, 7 * 4},
                        {"both", true, true, 22, 6 * 3}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Bitmap b = White(20, 20);
    Canvas& c = b.Canvas();
    c.pen.color = clRed;
    c.pen.style = k.pen ? PenStyle::Solid : PenStyle::Clear;
    c.brush.color = clBlue;
    c.brush.style = k.brush ? BrushStyle::Solid : BrushStyle::Clear;
    c.Rectangle(2, 3, 10, 8);
    EXPECT_EQ(CountColor(b, clRed), k.red);
    EXPECT_EQ(CountColor(b, clBlue), k.blue);
    if (!k.pen) {
      // The row and column missing from a fill without a pen are the last ones: the fill still
      // begins at the top left corner.
      EXPECT_EQ(b.Pixel(2, 3), clBlue);
    }
  }
}

TEST(CanvasRectangle, FillAndFrameUseTheBrushAndIgnoreThePenMode) {
  Bitmap b = White(12, 12);
  Canvas& c = b.Canvas();
  c.pen.mode = PenMode::Xor;
  c.brush.color = clGreen;
  // FillRect covers 4 by 3 pixels, right and bottom edges left out. FrameRect below draws a
  // one-pixel frame round 5 by 4 pixels, 2 * 5 + 2 * 4 - 4 = 14, in the brush's colour, and leaves
  // the inside as it was. Under the Xor mode set above, either would show another colour over
  // white if the pen mode counted.
  c.FillRect({1, 1, 5, 4});
  EXPECT_EQ(CountColor(b, clGreen), 12);
  EXPECT_EQ(b.Pixel(5, 1), clWhite);
  c.brush.color = clNavy;
  c.FrameRect({6, 6, 11, 10});
  EXPECT_EQ(CountColor(b, clNavy), 14);
  EXPECT_EQ(b.Pixel(8, 8), clWhite);
}

// Many boxes at once, as a damping medium's dots are drawn: each as the
// GDI rule draws a rectangle with a one-pixel pen (its frame the pen's, the
// inside the brush's, neither the right column nor the bottom row), boxes of
// every small size, corners either way round, partly and wholly outside the
// clip and the picture, at every depth; and weighed, each as Rectangle
// weighs it.
TEST(CanvasRectangle, ManyBoxesDrawEachAsTheRuleSays) {
  std::vector<Rect> boxes;
  // The seed is fixed, so every run draws the same boxes and a failure can be repeated.
  uint32_t r = 12345;
  auto next = [&r](int n) {
    // The low bits of such a generator repeat after short periods, so the lowest eight are dropped
    // before the remainder is taken. The result lies in 0 to n - 1, and n must be above zero.
    r = r * 1103515245u + 12345u;
    return static_cast<int>((r >> 8) % static_cast<uint32_t>(n));
  };
  for (int k = 0; k < 600; ++k) {
    // Positions start at -10 and reach past the picture's right and bottom edges. Sizes may be 0,
    // which must draw nothing; sizes 1 and 2 are all frame, with no inside for the brush. Every
    // third box can be up to 11 pixels wide or high, so some do have an inside.
    const int x = next(60) - 10, y = next(50) - 10, w = next(k % 3 == 0 ? 12 : 4), h = next(k % 3 == 0 ? 12 : 4);
    boxes.push_back(k % 5 == 0 ? Rect{x + w, y + h, x, y} : Rect{x, y, x + w, y + h});
  }
  // Two boxes at the far bound: one crosses the whole picture in a band of two rows, the other
  // lies wholly outside with its corners the other way round.
  boxes.push_back({-kFar, 3, kFar, 5});
  boxes.push_back({kFar, kFar, kFar - 1, kFar - 2});
  const Rect clip{4, 3, 36, 29};
  for (const int bits : {32, 24, 16}) {
    SCOPED_TRACE(bits);
    Bitmap drawn(40, 32);
    drawn.SetPixelFormat(bits);
    drawn.Fill(clWhite);
    Canvas& c = drawn.Canvas();
    c.pen.color = clRed;
    c.brush.color = clBlue;
    c.SetClipRect(clip);
    c.Rectangles(boxes);
    Bitmap expected(40, 32);
    expected.SetPixelFormat(bits);
    expected.Fill(clWhite);
    // Boxes overlap, and a later one covers an earlier one, so the expected picture is painted in
    // list order. Rectangles has to keep that order too, at least as far as the pixels show it.
    for (const Rect& box : boxes) {
      const int64_t x1 = std::min(box.left, box.right), x2 = std::max(box.left, box.right);
      const int64_t y1 = std::min(box.top, box.bottom), y2 = std::max(box.top, box.bottom);
      for (int y = clip.top; y < clip.bottom; ++y) {
        for (int x = clip.left; x < clip.right; ++x) {
          if (x < x1 || x >= x2 || y < y1 || y >= y2) continue;
          const bool frame = x == x1 || x == x2 - 1 || y == y1 || y == y2 - 1;
          expected.SetPixel(x, y, frame ? clRed : clBlue);
        }
      }
    }
    EXPECT_EQ(Rows(drawn), Rows(expected));
  }
  // The same boxes are weighed twice on one canvas, the second CountInto sending the work that
  // follows to the other total. Equal totals alone could both be zero; the last check asks for
  // more than one bare call's weight for each box.
  PaintWork together, one_by_one;
  Bitmap b(40, 32);
  b.Canvas().CountInto(&together);
  b.Canvas().Rectangles(boxes);
  b.Canvas().CountInto(&one_by_one);
  for (const Rect& box : boxes) b.Canvas().Rectangle(box);
  EXPECT_EQ(together.units, one_by_one.units);
  EXPECT_GT(together.units, boxes.size() * paint_work::kCall);
}

// The boxes have even and odd sides, down to 4 and 5 pixels, where a rounding error in the outline
// shows first. In the box from 10 to 30, column 10 must mirror column 29: 10 + 30 - 1 - 10 = 29.
TEST(CanvasEllipse, StaysInsideItsBoxAndIsSymmetric) {
  for (const Rect& r : {Rect{10, 10, 30, 20}, Rect{3, 4, 8, 9}, Rect{0, 0, 4, 4}, Rect{5, 2, 36, 33}}) {
    SCOPED_TRACE(testing::Message() << r.left << "," << r.top << "," << r.right << "," << r.bottom);
    Bitmap b = White(40, 40);
    Canvas& c = b.Canvas();
    c.pen.color = clRed;
    c.brush.color = clBlue;
    c.Ellipse(r);
    std::set<int> xs, ys;
    for (int y = 0; y < 40; ++y) {
      for (int x = 0; x < 40; ++x) {
        const Color p = b.Pixel(x, y);
        if (p == clWhite) continue;
        xs.insert(x);
        ys.insert(y);
        // Mirror images across both axes of the box are painted alike.
        EXPECT_EQ(b.Pixel(r.left + r.right - 1 - x, y), p) << x << "," << y;
        EXPECT_EQ(b.Pixel(x, r.top + r.bottom - 1 - y), p) << x << "," << y;
      }
    }
    // The sets are sorted, so their ends give the extent of what was painted: the ellipse must
    // reach all four sides of its box, the right and bottom ones being one short of the given
    // numbers.
    EXPECT_EQ(*xs.begin(), r.left);
    EXPECT_EQ(*xs.rbegin(), r.right - 1);
    EXPECT_EQ(*ys.begin(), r.top);
    EXPECT_EQ(*ys.rbegin(), r.bottom - 1);
  }
}

TEST(CanvasEllipse, OutlineEnclosesTheFill) {
  Bitmap b = White(40, 40);
  Canvas& c = b.Canvas();
  c.pen.color = clRed;
  c.brush.color = clBlue;
  c.Ellipse(4, 6, 36, 30);
  // The middle has to be blue first, for with no blue pixel the loop below would check nothing.
  // Only the four direct neighbours count there, because an outline may step diagonally and still
  // be closed.
  EXPECT_EQ(b.Pixel(20, 18), clBlue);
  // Every blue pixel has only blue or red 4-neighbours: the outline is closed.
  for (int y = 1; y < 39; ++y) {
    for (int x = 1; x < 39; ++x) {
      if (b.Pixel(x, y) != clBlue) continue;
      for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
        EXPECT_NE(b.Pixel(x + dx, y + dy), clWhite) << x << "," << y;
      }
    }
  }
}

TEST(CanvasArc, DrawsTheCounterClockwisePart) {
  // Circle in (0, 0, 41, 41): centre (20.5, 20.5). Points on it in each
  // direction, measured counter-clockwise from the right on the screen.
  const Point right{40, 20}, top{20, 0}, left{0, 20}, bottom{20, 40};
  const Point upper_right{34, 6}, upper_left{6, 6}, lower_left{6, 34}, lower_right{34, 34};
  struct Case {
    Point start, end;
    std::vector<Point> drawn, empty;
  };
  // Swapping start and end must give the rest of the circle, so an arc running the wrong way
  // fails. Equal start and end mean the whole circle, not an empty arc.
  const Case cases[] = {
      {right, top, {upper_right}, {upper_left, lower_left, lower_right}},
      {top, right, {upper_left, lower_left, lower_right}, {upper_right}},
      {left, right, {lower_left, lower_right}, {upper_left, upper_right}},
      {right, left, {upper_left, upper_right}, {lower_left, lower_right}},
      {bottom, bottom, {upper_left, upper_right, lower_left, lower_right}, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "from " << k.start.x << "," << k.start.y << " to " << k.end.x << ","
                                    << k.end.y);
    Bitmap b = White(41, 41);
    Canvas& c = b.Canvas();
    c.pen.color = clBlack;
    // Start and end are pushed far outside the circle along their own directions, since only the
    // direction from the centre should count. The point right at (40, 20) becomes (40 + 20 * 50,
    // 20) = (1040, 20).
    c.Arc(0, 0, 41, 41, k.start.x * 1 + (k.start.x - 20) * 50, k.start.y + (k.start.y - 20) * 50,
          k.end.x + (k.end.x - 20) * 50, k.end.y + (k.end.y - 20) * 50);
    // Near each probe point one pixel of the outline lies within a 5x5 box.
    auto near = [&](Point p) {
      for (int dy = -2; dy <= 2; ++dy) {
        for (int dx = -2; dx <= 2; ++dx) {
          if (b.Pixel(p.x + dx, p.y + dy) == clBlack) return true;
        }
      }
      return false;
    };
    for (Point p : k.drawn) EXPECT_TRUE(near(p)) << p.x << "," << p.y;
    for (Point p : k.empty) EXPECT_FALSE(near(p)) << p.x << "," << p.y;
    // An arc has no radii, unlike a pie, so its centre stays untouched.
    EXPECT_EQ(b.Pixel(20, 20), clWhite);
  }
}

TEST(CanvasPie, FillsTheSectorAndOutlinesItsRadii) {
  Bitmap b = White(41, 41);
  Canvas& c = b.Canvas();
  c.pen.color = clBlack;
  c.brush.color = clLime;
  c.Pie(0, 0, 41, 41, 1000, 20, 20, -1000);  // upper-right quarter
  // The first probe lies inside the drawn quarter, the next two inside its neighbours above left
  // and below right, so a sector turned by a quarter or run the long way round is caught.
  EXPECT_EQ(b.Pixel(28, 12), clLime);
  EXPECT_EQ(b.Pixel(12, 12), clWhite);
  EXPECT_EQ(b.Pixel(28, 28), clWhite);
  EXPECT_EQ(b.Pixel(30, 20), clBlack);  // on the horizontal radius
  EXPECT_EQ(b.Pixel(20, 10), clBlack);  // on the vertical radius
}

TEST(CanvasPolygon, FillsInsideAndOutlinesThroughTheVertices) {
  Bitmap b = White(30, 30);
  Canvas& c = b.Canvas();
  c.pen.color = clRed;
  c.brush.color = clBlue;
  const Point tri[] = {{2, 2}, {25, 2}, {2, 25}};
  c.Polygon(tri);
  // Three points are enough: the polygon closes itself, and (2, 14) below lies on the edge from
  // the last point back to the first. The slanted edge is x + y = 27, which puts (6, 6) inside and
  // (20, 20) outside.
  for (const Point& p : tri) EXPECT_EQ(b.Pixel(p.x, p.y), clRed);
  EXPECT_EQ(b.Pixel(6, 6), clBlue);
  EXPECT_EQ(b.Pixel(20, 20), clWhite);
  EXPECT_EQ(b.Pixel(14, 2), clRed);
  EXPECT_EQ(b.Pixel(2, 14), clRed);
}

TEST(CanvasPolygon, AlternateRuleLeavesTheCentreOfAStarEmpty) {
  Bitmap b = White(64, 64);
  Canvas& c = b.Canvas();
  c.pen.style = PenStyle::Clear;
  c.brush.color = clBlue;
  const Point star[] = {{32, 2}, {50, 60}, {2, 22}, {62, 22}, {14, 60}};
  c.Polygon(star);
  // A ray going right from (32, 34) crosses two edges, near x = 42 and x = 47; an even number
  // means outside. From (32, 10) it crosses one, near x = 34, so that point of the star is filled.
  // The pen is clear so that no outline covers the probes.
  EXPECT_EQ(b.Pixel(32, 34), clWhite);
  EXPECT_EQ(b.Pixel(32, 10), clBlue);
  EXPECT_EQ(b.Pixel(10, 24), clBlue);
}

TEST(CanvasCopy, CopyRectCopiesAndStretches) {
  Bitmap src(10, 10);
  PaintPattern(src);
  Bitmap dst = White(30, 30);
  dst.Canvas().CopyRect({0, 0, 4, 3}, src.Canvas(), {2, 5, 6, 8});
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 4; ++x) EXPECT_EQ(dst.Pixel(x, y), src.Pixel(x + 2, y + 5));
  }
  EXPECT_EQ(dst.Pixel(4, 0), clWhite);
  // Twice the size: each source pixel becomes a 2 x 2 block.
  dst.Canvas().CopyRect({10, 10, 18, 16}, src.Canvas(), {2, 5, 6, 8});
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 8; ++x) EXPECT_EQ(dst.Pixel(10 + x, 10 + y), src.Pixel(2 + x / 2, 5 + y / 2));
  }
  // Source pixels outside the source bitmap leave the destination alone.
  dst.Canvas().CopyRect({20, 20, 26, 22}, src.Canvas(), {7, 0, 13, 2});
  // The source is 10 wide, so of its columns 7 to 12 only 7, 8 and 9 exist. They land on 20, 21
  // and 22, and column 23 keeps its white.
  EXPECT_EQ(dst.Pixel(22, 20), src.Pixel(9, 0));
  EXPECT_EQ(dst.Pixel(23, 20), clWhite);
}

TEST(CanvasCopy, CopiesBetweenPixelFormatsKeepTheColours) {
  for (int from : {16, 24, 32}) {
    for (int to : {16, 24, 32}) {
      SCOPED_TRACE(testing::Message() << from << " -> " << to);
      Bitmap src(6, 5);
      src.SetPixelFormat(from);
      PaintPattern(src);
      Bitmap dst(6, 5);
      dst.SetPixelFormat(to);
      dst.Canvas().CopyRect({0, 0, 6, 5}, src.Canvas(), {0, 0, 6, 5});
      Bitmap expected(6, 5);
      expected.SetPixelFormat(to);
      for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 6; ++x) {
          // The expected colour goes through SetPixel and Pixel at the target depth instead of
          // being the source's own, since a step down to 16 bits may round it. A copy must round
          // just as a single pixel does.
          expected.SetPixel(x, y, src.Pixel(x, y));
          EXPECT_EQ(dst.Pixel(x, y), expected.Pixel(x, y)) << x << "," << y;
        }
      }
    }
  }
}

TEST(CanvasCopy, CopyWithinOneBitmapReadsTheOriginal) {
  Bitmap b(12, 4);
  PaintPattern(b);
  Bitmap original = b;
  // Source and destination overlap, two columns apart. A plain copy from left to right would read
  // column 2 after it had been overwritten and put the original column 0 into column 4.
  b.Canvas().CopyRect({2, 0, 12, 4}, b.Canvas(), {0, 0, 10, 4});
  for (int x = 2; x < 12; ++x) EXPECT_EQ(b.Pixel(x, 1), original.Pixel(x - 2, 1));
}

TEST(CanvasCopy, DrawLeavesOutTheTransparentColourOnlyWhenSwitchedOn) {
  Bitmap pic(4, 4);
  pic.Fill(clFuchsia);
  pic.SetPixel(1, 1, clRed);
  pic.SetPixel(2, 2, clBlue);
  struct Case {
    bool transparent;
    Color key;
    int fuchsia_drawn;
  };
  // The picture has 16 pixels, 14 of them fuchsia. clDefault leaves the key to the picture, which
  // must come out as fuchsia here. With red as the key the fuchsia is drawn and the red pixel,
  // landing on (4, 3), is left out.
  const Case cases[] = {
      {false, clFuchsia, 14}, {true, clFuchsia, 0}, {true, clDefault, 0}, {true, clRed, 14}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.transparent << " " << std::hex << k.key);
    pic.transparent = k.transparent;
    pic.transparent_color = k.key;
    Bitmap dst = White(10, 10);
    dst.Canvas().Draw(3, 2, pic);
    EXPECT_EQ(CountColor(dst, clFuchsia), k.fuchsia_drawn);
    EXPECT_EQ(dst.Pixel(5, 4), clBlue);
    EXPECT_EQ(dst.Pixel(4, 3), k.key == clRed ? clWhite : clRed);
  }
}

TEST(CanvasCopy, StretchDrawScalesAndKeysTransparency) {
  Bitmap pic(2, 2);
  pic.Fill(clBlack);
  pic.SetPixel(1, 0, clYellow);
  pic.transparent = true;
  pic.transparent_color = clBlack;
  Bitmap dst = White(10, 10);
  dst.Canvas().StretchDraw({0, 0, 6, 6}, pic);
  // Each source pixel becomes a block of 3 by 3, so the one yellow pixel gives 9, at x = 3 to 5
  // and y = 0 to 2. The black ones are the key and leave the white.
  EXPECT_EQ(CountColor(dst, clYellow), 9);
  EXPECT_EQ(dst.Pixel(4, 1), clYellow);
  EXPECT_EQ(CountColor(dst, clBlack), 0);
}

TEST(CanvasClip, EveryOperationStaysInsideTheClipRectangle) {
  EnsureGuiApplication();
  const Rect clip{10, 8, 30, 25};
  Bitmap picture(50, 50);
  picture.Fill(clBlack);
  for (const ShapeCase& shape : Shapes()) {
    SCOPED_TRACE(shape.name);
    Bitmap b = White(64, 48);
    Canvas& c = b.Canvas();
    c.SetClipRect(clip);
    EXPECT_EQ(c.ClipRect(), clip);
    c.pen.color = clBlack;
    c.brush.color = clBlack;
    shape.draw(c);
    c.TextOut(0, 10, "WWWWWWWWWWWW");
    c.Draw(-5, -5, picture);
    c.CopyRect({0, 0, 64, 48}, picture.Canvas(), {0, 0, 50, 50});
    for (int y = 0; y < 48; ++y) {
      for (int x = 0; x < 64; ++x) {
        const bool inside = x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom;
        if (!inside) {
          EXPECT_EQ(b.Pixel(x, y), clWhite) << x << "," << y;
        }
      }
    }
    // The picture drawn above covers this point whatever the shape did, so the clip is shown to
    // let drawing through and not merely to stop everything.
    EXPECT_EQ(b.Pixel(20, 15), clBlack);
    c.ClearClip();
    EXPECT_EQ(c.ClipRect(), (Rect{0, 0, 64, 48}));
  }
}

TEST(CanvasClip, ExtremeCoordinatesAreClippedWithoutOverflow) {
  // Positions come from truncated doubles of user data and can be anywhere
  // in the integer range; drawing must stay exact and quick.
  constexpr int kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();
  Bitmap b = White(20, 20);
  Canvas& c = b.Canvas();
  // x and y are equal at both ends, so the line passes through each (i, i) exactly. Its extent is
  // 4,294,967,294, more than an int holds, and any rounding on the way into the picture would
  // shift the diagonal.
  c.MoveTo(kMin + 1, kMin + 1);
  c.LineTo(kMax, kMax);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(b.Pixel(i, i), clBlack) << i;
  EXPECT_EQ(CountColor(b, clBlack), 20);
  c.pen.width = 3;
  c.MoveTo(kMin, 10);
  c.LineTo(kMax, 10);
  EXPECT_EQ(b.Pixel(3, 9), clBlack);
  c.pen.width = 1;
  c.brush.style = BrushStyle::Clear;
  // From here on the calls need only return, without overflow and without walking the billions of
  // positions outside the picture. Some rectangles also have their sides the other way round, as
  // the source of CopyRect does.
  c.Rectangle(kMin, kMin, kMax, kMax);
  c.Ellipse(kMin, kMin, kMax, kMax);
  c.Ellipse(-1000000000, 0, 1000000000, 10);
  c.Arc(kMin, kMin, kMax, kMax, kMax, 0, 0, kMin);
  c.Pie(-1000000000, 0, 1000000000, 10, kMax, 0, 0, kMin);
  c.FrameRect({kMin, kMin, kMax, kMax});
  Bitmap pic(2, 2);
  c.StretchDraw({kMin, kMin, kMax, kMax}, pic);
  c.CopyRect({kMin, kMin, kMax, kMax}, pic.Canvas(), {kMax - 3, kMin, kMin, kMax});
  c.Draw(kMax, kMax, pic);
  const Point far_polygon[] = {{kMin, kMin}, {kMax, 0}, {0, kMax}};
  c.Polygon(far_polygon);
  c.SetHighQuality(true);
  // Both ends fit a float, but their distance, 6e38, does not and becomes infinite in single
  // precision.
  c.Line({-3e38f, 5}, {3e38f, 5});
  EXPECT_EQ(b.Width(), 20);
}

TEST(CanvasBezier, RunsFromEndToEndThroughTheCurve) {
  Bitmap b = White(60, 60);
  Canvas& c = b.Canvas();
  // A symmetric arch; at its middle y = (50 + 3 * 0 + 3 * 0 + 50) / 8 = 12.5.
  const Point arch[] = {{5, 50}, {5, 0}, {55, 0}, {55, 50}};
  c.PolyBezier(arch);
  // The curve starts on its first point, and (30, 30), inside the arch, stays white because a
  // curve is neither closed nor filled. The middle may be off by about two pixels from 12.5.
  EXPECT_EQ(b.Pixel(5, 50), clBlack);
  bool near_top = false;
  for (int y = 10; y <= 15; ++y) near_top |= b.Pixel(30, y) == clBlack;
  EXPECT_TRUE(near_top);
  EXPECT_EQ(b.Pixel(30, 30), clWhite);
  // Counts other than 3k + 1 draw nothing.
  Bitmap other = White(60, 60);
  const Point five[] = {{5, 50}, {5, 0}, {55, 0}, {55, 50}, {30, 30}};
  other.Canvas().PolyBezier(five);
  EXPECT_EQ(CountColor(other, clBlack), 0);
}

TEST(CanvasRegion, FillRegionPaintsExactlyTheRegion) {
  const Point arrow[] = {{5, 5}, {30, 15}, {5, 25}, {12, 15}};
  for (FillMode mode : {FillMode::Alternate, FillMode::Winding}) {
    const Region r = Region::FromPolygon(arrow, mode);
    Bitmap b = White(40, 30);
    b.Canvas().brush.color = clRed;
    b.Canvas().pen.mode = PenMode::Xor;  // the fill copies whatever the pen mode
    b.Canvas().FillRegion(r);
    for (int y = 0; y < 30; ++y) {
      // The comparison runs both ways: no pixel of the region is missed and none outside it is
      // painted. The arrow has a notch but no crossing edges, so both fill modes should enclose
      // the same area.
      for (int x = 0; x < 40; ++x) EXPECT_EQ(b.Pixel(x, y) == clRed, r.Contains(x, y)) << x << "," << y;
    }
  }
}

TEST(CanvasFont, HeightAndSizeAreTwoViewsOfOneValue) {
  struct Case {
    int size, height;
  };
  // A positive size is a negative height of 4/3 as much, rounded to the nearest: 8 gives -10.67,
  // so -11, and 10 gives -13.33, so -13. Back again, 11 * 3/4 = 8.25 gives 8 and 13 * 3/4 = 9.75
  // gives 10.
  for (const Case& k : {Case{8, -11}, Case{9, -12}, Case{12, -16}, Case{10, -13}, Case{24, -32}}) {
    Font f;
    f.SetSize(k.size);
    EXPECT_EQ(f.Height(), k.height);
    f.SetHeight(k.height);
    EXPECT_EQ(f.Size(), k.size);
  }
}

// A lesson may store any int as a font's height or size. Either is kept at
// the far bound of positions, with its sign: a size of -2^31 converts to a
// height of +2^31·4/3, past any int, and so needs the wide product.
TEST(CanvasFont, AnyStoredHeightOrSizeStaysWithinTheFarBound) {
  constexpr int kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();
  // Dividing before multiplying keeps the product below kFar. In the cases below the signs of
  // height and size are opposite, and a value past the bound must read back as the bound in both
  // views.
  constexpr int kFarSize = kFar / 4 * 3;  // the size of a height of kFar
  struct Case {
    const char* what;
    std::function<void(Font&)> set;
    int height, size;
  };
  const Case cases[] = {
      {"height INT_MIN", [](Font& f) { f.SetHeight(kMin); }, -kFar, kFarSize},
      {"height INT_MAX", [](Font& f) { f.SetHeight(kMax); }, kFar, -kFarSize},
      {"height just past the bound", [](Font& f) { f.SetHeight(-kFar - 1); }, -kFar, kFarSize},
      {"size INT_MAX", [](Font& f) { f.SetSize(kMax); }, -kFar, kFarSize},
      {"size INT_MIN", [](Font& f) { f.SetSize(kMin); }, kFar, -kFarSize},
      {"size -1,700,000,000", [](Font& f) { f.SetSize(-1700000000); }, kFar, -kFarSize},
      {"size at the bound", [](Font& f) { f.SetSize(kFarSize); }, -kFar, kFarSize},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Font f;
    k.set(f);
    EXPECT_EQ(f.Height(), k.height);
    EXPECT_EQ(f.Size(), k.size);
  }
}

class CanvasText : public ::testing::Test {
 protected:
  // Runs before each test of the fixture, so the call has to bear being repeated.
  void SetUp() override { EnsureGuiApplication(); }
};

TEST_F(CanvasText, DrawsInTheFontColourInsideItsExtent) {
  for (const char* name : {"Arial", "宋体"}) {
    SCOPED_TRACE(name);
    Bitmap b = White(200, 60);
    Canvas& c = b.Canvas();
    c.font.name = name;
    c.font.SetHeight(-16);
    c.font.color = clRed;
    c.brush.style = BrushStyle::Clear;
    const std::string text = "Hg 力学 t=1.5";
    const Canvas::Size ext = c.TextExtent(text);
    EXPECT_GT(ext.cx, 40);
    EXPECT_GE(ext.cy, 16);
    c.TextOut(10, 20, text);
    int inside = 0;
    for (int y = 0; y < b.Height(); ++y) {
      for (int x = 0; x < b.Width(); ++x) {
        const Color p = b.Pixel(x, y);
        if (p == clWhite) continue;
        // Every pixel that is not white must be exactly the font's colour, so smoothed glyph edges
        // fail here, as does any ink outside the measured extent.
        EXPECT_EQ(p, clRed) << "text pixels are not blended";
        const bool in = x >= 10 && x < 10 + ext.cx && y >= 20 && y < 20 + ext.cy;
        EXPECT_TRUE(in) << x << "," << y;
        inside += in;
      }
    }
    EXPECT_GT(inside, 30);
    // The pen position ends to the right of the text by its width, at the same top, so a further
    // text can follow on from it.
    EXPECT_EQ(c.PenPos(), (Point{10 + ext.cx, 20}));
  }
}

TEST_F(CanvasText, OpaqueBrushFillsTheCellAndClearBrushKeepsTheBackground) {
  Bitmap b = White(100, 40);
  Canvas& c = b.Canvas();
  c.font.name = "MS Sans Serif";
  c.font.color = clBlack;
  c.brush.color = clYellow;
  const Canvas::Size ext = c.TextExtent("abc");
  c.TextOut(5, 5, "abc");
  // The cell holds only the two colours, and together they fill cx by cy pixels: no gap inside it,
  // and nothing painted beyond it.
  EXPECT_EQ(CountColor(b, clYellow) + CountColor(b, clBlack), ext.cx * ext.cy);
  EXPECT_EQ(b.Pixel(5 + ext.cx, 5), clWhite);
  // A longer text is wider; a taller font is taller.
  EXPECT_GT(c.TextWidth("abcabc"), ext.cx);
  c.font.SetHeight(-30);
  EXPECT_GT(c.TextHeight("abc"), ext.cy);
  // Positive heights are cell heights.
  c.font.SetHeight(20);
  EXPECT_NEAR(c.TextHeight("abc"), 20, 1);
}

// A text measured again after its font changed, and back, has each font's
// width: the width kept of the last text measured goes with its font.
TEST_F(CanvasText, MeasuresTheSameTextAnewInEachFont) {
  Bitmap b(10, 10);
  Canvas& c = b.Canvas();
  c.font.name = "Arial";
  c.font.SetHeight(-12);
  const int small = c.TextWidth("凸透镜 S");
  c.font.SetHeight(-36);
  const int large = c.TextWidth("凸透镜 S");
  // The font is three times as high; twice the width leaves room for the rounding of glyph widths.
  EXPECT_GT(large, 2 * small);
  c.font.style = kFontBold;
  EXPECT_NE(c.TextWidth("WWWW"), 0);
  c.font.style = 0;
  // Another text in another style was measured in between, so this width has to be found for the
  // regular font again, and must equal the earlier one.
  EXPECT_EQ(c.TextWidth("凸透镜 S"), large);
  c.font.SetHeight(-12);
  EXPECT_EQ(c.TextWidth("凸透镜 S"), small);
  EXPECT_GT(c.TextWidth("凸透镜 SS"), small);
}

TEST_F(CanvasText, DrawsOnEveryPixelFormat) {
  for (int bits : {16, 24, 32}) {
    SCOPED_TRACE(bits);
    Bitmap b(80, 30);
    b.SetPixelFormat(bits);
    b.Fill(clWhite);
    Canvas& c = b.Canvas();
    c.font.color = Rgb(0x80, 0, 0xF8);  // exact in 5-6-5 as well
    c.brush.style = BrushStyle::Clear;
    c.TextOut(2, 2, "Mg");
    EXPECT_GT(CountColor(b, Rgb(0x80, 0, 0xF8)), 10);
    // White stored at 16 bits need not read back as clWhite, so the background is taken from a
    // corner the text does not reach. The two colours must then account for all 2400 pixels,
    // leaving none blended.
    const Color background = b.Pixel(79, 29);  // white as the depth holds it
    EXPECT_EQ(CountColor(b, background) + CountColor(b, Rgb(0x80, 0, 0xF8)), 80 * 30);
  }
}

TEST_F(CanvasText, TextRectFillsTheRectangleAndClipsTheText) {
  Bitmap b = White(100, 40);
  Canvas& c = b.Canvas();
  c.font.color = clBlack;
  c.font.SetHeight(-20);
  c.brush.color = clYellow;
  c.TextRect({10, 10, 30, 30}, 12, 12, "WWWWWWWW");
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 100; ++x) {
      const bool inside = x >= 10 && x < 30 && y >= 10 && y < 30;
      if (!inside) {
        EXPECT_EQ(b.Pixel(x, y), clWhite) << x << "," << y;
      }
    }
  }
  // The text starts at (12, 12), two pixels in from the corner, so the corner shows the fill. The
  // eight letters are far too wide for the 20 pixels of the box and would run out to the right
  // without the clipping.
  EXPECT_EQ(b.Pixel(10, 10), clYellow);
  EXPECT_GT(CountColor(b, clBlack), 10);
}

// Text a box places anywhere an int reaches, in any font, is placed as
// TextOut places it: within gfx's far bound.
TEST_F(CanvasText, TextRectPlacesTextAtTheEndsOfAnInt) {
  Bitmap b = White(40, 30);
  Canvas& c = b.Canvas();
  c.brush.color = clYellow;
  // Each end of the range is tried with an ordinary font and with one at the far bound, where
  // adding the text's extent to its position is likeliest to overflow. The fill must show although
  // the text is nowhere near it.
  for (const int far : {INT32_MAX, INT32_MIN}) {
    c.TextRect({0, 0, 40, 30}, far, far, "W");
    c.font.SetHeight(-kFar);
    c.TextRect({0, 0, 40, 30}, far, far, "W");
    c.font.SetHeight(-12);
  }
  EXPECT_EQ(b.Pixel(39, 29), clYellow);
}

// A box any ints wide (a document's text box) is filled where it shows.
TEST_F(CanvasText, TextRectFillsABoxWiderThanAnInt) {
  Bitmap b = White(40, 30);
  Canvas& c = b.Canvas();
  c.font.color = clBlack;
  c.brush.color = clYellow;
  // Right minus left is 4,294,967,295 here, so the width must not be taken as an int before the
  // box has been cut to the picture.
  c.TextRect({INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, 2, 2, "W");
  EXPECT_EQ(b.Pixel(39, 29), clYellow);
  EXPECT_EQ(b.Pixel(0, 0), clYellow);
}

TEST_F(CanvasText, PixelAccessAfterTextSeesTheText) {
  Bitmap b = White(60, 30);
  Canvas& c = b.Canvas();
  c.brush.color = clBlue;
  c.TextOut(0, 0, "W");
  // Reading a pixel straight after TextOut must already see the text's cell, and the line drawn
  // next must land on top of it.
  EXPECT_EQ(b.Pixel(0, 0), clBlue);
  // Drawing after text still works on the same pixels.
  c.pen.color = clRed;
  c.MoveTo(0, 0);
  c.LineTo(5, 0);
  EXPECT_EQ(b.Pixel(0, 0), clRed);
}

TEST(CanvasSmooth, HighQualityBlendsEdgesAndPlainModeDoesNot) {
  for (bool hq : {false, true}) {
    SCOPED_TRACE(hq);
    Bitmap b = White(40, 40);
    Canvas& c = b.Canvas();
    c.SetHighQuality(hq);
    c.pen.color = clBlack;
    c.pen.width = 2;
    c.Line({3.3f, 4.1f}, {35.7f, 22.9f});
    c.brush.color = clBlack;
    c.Ellipse(5.5f, 25.2f, 15.1f, 37.8f);
    std::set<Color> colours;
    for (int y = 0; y < 40; ++y) {
      for (int x = 0; x < 40; ++x) colours.insert(b.Pixel(x, y));
    }
    if (hq) {
      // Blended edges bring in greys between black and white, hence more than two colours. Without
      // high quality exactly the two may occur, although the coordinates are fractions.
      EXPECT_GT(colours.size(), 2u);
    } else {
      EXPECT_EQ(colours, (std::set<Color>{clWhite, clBlack}));
    }
    // The ellipse's centre is (10.3, 31.5), so this pixel lies well inside and is black in both
    // modes.
    EXPECT_EQ(b.Pixel(10, 31), clBlack);
  }
}

TEST(CanvasSmooth, ArcAnglesRunClockwiseFromTheXAxis) {
  for (bool hq : {false, true}) {
    SCOPED_TRACE(hq);
    Bitmap b = White(41, 41);
    Canvas& c = b.Canvas();
    c.SetHighQuality(hq);
    c.brush.color = clBlue;
    c.pen.style = PenStyle::Clear;
    c.ArcF(0, 0, 41, 41, 0, 90, true);  // the lower-right quarter on the screen
    // With y growing downwards, 0 to 90 degrees runs from the right to the bottom, the opposite
    // way to Arc and Pie. The probe lies between the centre and the straight line joining the
    // arc's ends, so it is blue only if the fill reaches in towards the centre.
    EXPECT_EQ(b.Pixel(28, 28), clBlue);
    EXPECT_EQ(b.Pixel(28, 12), clWhite);
    EXPECT_EQ(b.Pixel(12, 28), clWhite);
  }
}

}  // namespace
}  // namespace gfx
