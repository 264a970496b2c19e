// A canvas counting what its drawing calls would cost (Canvas::CountInto).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/gfx/bitmap.h"
#include "platform/gfx/canvas.h"

namespace gfx {
namespace {

struct Call {
  const char* name;
  std::function<void(Canvas&, int dx, int dy)> draw;
};

// One call of each kind, placed (dx, dy) away from where it starts.
std::vector<Call> Calls() {
  return {
      {"line",
       [](Canvas& c, int dx, int dy) {
         c.MoveTo(3 + dx, 4 + dy);
         c.LineTo(500 + dx, 330 + dy);
       }},
      {"polyline",
       [](Canvas& c, int dx, int dy) {
         const Point p[] = {{dx, dy}, {400 + dx, 20 + dy}, {dx, 40 + dy}};
         c.Polyline(p);
       }},
      {"polygon",
       [](Canvas& c, int dx, int dy) {
         const Point p[] = {{dx, dy}, {400 + dx, 20 + dy}, {100 + dx, 300 + dy}};
         c.Polygon(p);
       }},
      {"rectangle", [](Canvas& c, int dx, int dy) { c.Rectangle(dx, dy, 300 + dx, 200 + dy); }},
      {"fill",
       [](Canvas& c, int dx, int dy) {
         c.FillRect({dx, dy, 300 + dx, 200 + dy});
       }},
      {"ellipse", [](Canvas& c, int dx, int dy) { c.Ellipse(dx, dy, 300 + dx, 200 + dy); }},
      {"arc",
       [](Canvas& c, int dx, int dy) { c.Arc(dx, dy, 300 + dx, 200 + dy, 300 + dx, dy, dx, 200 + dy); }},
      {"pie",
       [](Canvas& c, int dx, int dy) { c.Pie(dx, dy, 300 + dx, 200 + dy, 300 + dx, dy, dx, 200 + dy); }},
      {"text", [](Canvas& c, int dx, int dy) { c.TextOut(10 + dx, 10 + dy, "凸透镜成像"); }},
      {"text in a box",
       [](Canvas& c, int dx, int dy) {
         c.TextRect({dx, dy, 200 + dx, 50 + dy}, dx, dy, "abc");
       }},
      {"stretched picture",
       [](Canvas& c, int dx, int dy) {
         Bitmap picture(7, 5);
         c.StretchDraw({dx, dy, 210 + dx, 150 + dy}, picture);
       }},
      {"smooth line",
       [](Canvas& c, int dx, int dy) {
         c.SetHighQuality(true);
         c.Line({1.5f + dx, 2.5f + dy}, {400.5f + dx, 300.5f + dy});
         c.SetHighQuality(false);
       }},
      {"smooth polygon",
       [](Canvas& c, int dx, int dy) {
         c.SetHighQuality(true);
         const PointF p[] = {{0.5f + dx, 0.5f + dy}, {400.5f + dx, 20.5f + dy}, {100.5f + dx, 300.5f + dy}};
         c.Polygon(p);
         c.SetHighQuality(false);
       }},
      {"smooth arc",
       [](Canvas& c, int dx, int dy) {
         c.SetHighQuality(true);
         c.ArcF(dx, dy, 300.0f + dx, 200.0f + dy, 30, 120, false);
         c.SetHighQuality(false);
       }},
  };
}

void Pens(Canvas& c, int width) {
  c.pen = Pen{0x123456, width, PenStyle::Solid, PenMode::Copy};
  c.brush = Brush{0x00FF00, BrushStyle::Solid};
  c.font.SetSize(12);
}

// Counting changes no pixel and looks up no font, and every call counts;
// once the canvas stops counting it paints again.
TEST(PaintWork, CountingPaintsNothingAndEveryCallCounts) {
  Bitmap b(640, 480);
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) b.SetPixel(x, y, Rgb(x % 251, y % 241, (x ^ y) % 239));
  }
  const Bitmap before = b;
  Canvas& c = b.Canvas();
  for (const Call& call : Calls()) {
    SCOPED_TRACE(call.name);
    PaintWork work;
    c.CountInto(&work);
    Pens(c, 3);
    call.draw(c, 0, 0);
    c.CountInto(nullptr);
    EXPECT_GE(work.units, paint_work::kCall);
    for (int y = 0; y < 480; y += 3) {
      for (int x = 0; x < 640; x += 3) ASSERT_EQ(b.Pixel(x, y), before.Pixel(x, y)) << x << "," << y;
    }
  }
  PaintWork work;
  c.CountInto(&work);
  c.font.SetSize(30);
  EXPECT_EQ(c.TextExtent("x").cy, 40);  // the font's height, not a font's metrics
  c.CountInto(nullptr);
  Pens(c, 1);
  c.FillRect({10, 10, 20, 20});
  EXPECT_EQ(b.Pixel(15, 15), 0x00FF00u);
}

// Boxes whose edges lie at either end of an int (a place a document
// stores) are counted without an int overflowing: at the most, as far off
// the frame as they are.
TEST(PaintWork, BoxesWiderThanAnIntAreCounted) {
  constexpr int kMin = INT32_MIN, kMax = INT32_MAX;
  Bitmap b(64, 48), picture(2, 2);
  Canvas& c = b.Canvas();
  PaintWork work;
  c.CountInto(&work);
  c.brush.style = BrushStyle::Solid;
  c.StretchDraw({kMin, 0, kMax, kMax}, picture);
  c.CopyRect({kMin, kMin, kMax, 10}, picture.Canvas(), {kMax, kMin, kMin, kMax});
  const Point far_triangle[] = {{kMin, kMin}, {kMax, 0}, {0, kMax}};
  c.FillRegion(Region::FromPolygon(far_triangle, FillMode::Alternate));
  c.CountInto(nullptr);
  EXPECT_GE(work.units, 3 * paint_work::kCall);
}

// What a call costs grows with what it covers, its pen and its kind of
// work, never with where it lies: a shape dragged anywhere, even far off the
// frame, costs what it was weighed at.
TEST(PaintWork, WorkFollowsSizePenAndKindButNotPlace) {
  Bitmap b(1, 1);
  Canvas& c = b.Canvas();
  auto work = [&](const std::function<void(Canvas&)>& draw) {
    PaintWork w;
    c.CountInto(&w);
    Pens(c, 1);
    draw(c);
    c.CountInto(nullptr);
    return w.units;
  };
  for (const Call& call : Calls()) {
    SCOPED_TRACE(call.name);
    const uint64_t here = work([&](Canvas& cc) { call.draw(cc, 0, 0); });
    EXPECT_EQ(work([&](Canvas& cc) { call.draw(cc, 1500, 900); }), here);
    EXPECT_EQ(work([&](Canvas& cc) { call.draw(cc, -900000, 4000000); }), here);
  }
  const uint64_t thin = work([](Canvas& cc) {
    cc.MoveTo(0, 0);
    cc.LineTo(1000, 0);
  });
  const uint64_t wide = work([](Canvas& cc) {
    cc.pen.width = 64;
    cc.MoveTo(0, 0);
    cc.LineTo(1000, 0);
  });
  const uint64_t far_longer = work([](Canvas& cc) {
    cc.MoveTo(0, 0);
    cc.LineTo(100000000, 0);
  });
  EXPECT_GT(wide, 10 * thin);
  // A line shows no more of itself than a frame's width.
  EXPECT_LT(far_longer, 3 * thin);
  const uint64_t outline = work([](Canvas& cc) {
    cc.brush.style = BrushStyle::Clear;
    cc.Rectangle(0, 0, 2000, 2000);
  });
  const uint64_t filled = work([](Canvas& cc) { cc.Rectangle(0, 0, 2000, 2000); });
  EXPECT_GT(filled, outline + 3'900'000);
  // A frame's worth at most, however large.
  EXPECT_EQ(work([](Canvas& cc) { cc.Rectangle(0, 0, 1 << 30, 1 << 30); }),
            work([](Canvas& cc) { cc.Rectangle(0, 0, 4096, 4096); }));
  // An arc tests the angle of every pixel of its ellipse's outline.
  const uint64_t ellipse = work([](Canvas& cc) {
    cc.brush.style = BrushStyle::Clear;
    cc.Ellipse(0, 0, 800, 800);
  });
  const uint64_t arc = work([](Canvas& cc) { cc.Arc(0, 0, 800, 800, 800, 400, 400, 0); });
  EXPECT_GT(arc, 10 * ellipse);
  // Big glyphs cost their pixels.
  const uint64_t small_text = work([](Canvas& cc) { cc.TextOut(0, 0, "WWWWWWWW"); });
  const uint64_t big_text = work([](Canvas& cc) {
    cc.font.SetSize(72);
    cc.TextOut(0, 0, "WWWWWWWW");
  });
  EXPECT_GT(big_text, 10 * small_text);
}

// The drawing code leaves out what lies outside the clip box, which while
// counting is the frame the work allows for, within any clip rectangle.
TEST(PaintWork, TheClipBoxIsTheFrame) {
  Bitmap b(1, 1);
  Canvas& c = b.Canvas();
  PaintWork work;
  work.frame = {0, 0, 1920, 1080};
  c.CountInto(&work);
  EXPECT_EQ(c.ClipRect(), (Rect{0, 0, 1920, 1080}));
  c.SetClipRect({100, -50, 3000, 500});
  EXPECT_EQ(c.ClipRect(), (Rect{100, 0, 1920, 500}));
  c.ClearClip();
  c.CountInto(nullptr);
  EXPECT_EQ(c.ClipRect(), (Rect{0, 0, 1, 1}));
}

}  // namespace
}  // namespace gfx
