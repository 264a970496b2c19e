// The repaint read back from the pixels and from the texts it writes: axes
// and ticks, arrow forms at their thresholds, command buttons, hatching that
// ends for any stored angle, selection marks, and a whole traced scene
// against a picture we made.
#include "classic/optics/scene_drawing.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <set>

#include "classic/optics/tests/scene_builder.h"
#include "platform/gfx/png.h"

namespace light {
namespace {

using testing::SceneBuilder;

class Drawing : public ::testing::Test, public SceneBuilder {
 protected:
  gfx::Color Pixel(int x, int y) { return player.Picture().Pixel(x, y); }
  // Whether any pixel of the 3 x 3 square around (x, y) has the colour.
  bool Near(double x, double y, gfx::Color c) {
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        if (Pixel(static_cast<int>(x) + dx, static_cast<int>(y) + dy) == c) return true;
      }
    }
    return false;
  }
  int Count(gfx::Color c, int x1 = 0, int y1 = 0, int x2 = 800, int y2 = 600) {
    int n = 0;
    for (int y = y1; y < y2; ++y) {
      for (int x = x1; x < x2; ++x) n += Pixel(x, y) == c;
    }
    return n;
  }
  std::vector<std::string> Texts() {
    std::vector<std::string> out;
    for (const LoggedText& t : log.texts) out.push_back(t.text);
    return out;
  }
  void Draw() {
    log = {};
    player.Painter().log = &log;
    player.ReDraw();
    player.Painter().log = nullptr;
  }
  DrawLog log;
};

TEST_F(Drawing, AnEmptySceneShowsTheBackgroundAndTheAxesWithTheirTicks) {
  Draw();
  // Only two colours (the labels too are drawn unsmoothed in the axis colour).
  EXPECT_EQ(Count(0xFFFFFF) + Count(0x808080), 800 * 600);
  EXPECT_EQ(Pixel(400, 10), 0x808080u);
  EXPECT_EQ(Pixel(10, 300), 0x808080u);
  for (int y = 297; y < 300; ++y) EXPECT_EQ(Pixel(450, y), 0x808080u);  // a tick, 3 pixels up
  EXPECT_EQ(Pixel(450, 296), 0xFFFFFFu);
  // Ticks every 50 pixels from the origin both ways, the origin's twice on each axis.
  const std::vector<std::string> expected = {"0",    "50",   "100", "150",  "200",  "250",  "300",
                                             "350",  "0",    "-50", "-100", "-150", "-200", "-250",
                                             "-300", "-350", "0",   "-50",  "-100", "-150", "-200",
                                             "-250", "0",    "50",  "100",  "150",  "200",  "250"};
  EXPECT_EQ(Texts(), expected);
  EXPECT_EQ(log.texts[1].x, 450);
  EXPECT_EQ(log.texts[1].y, 303);
  EXPECT_EQ(log.texts[1].color, 0x808080u);
}

TEST_F(Drawing, TickLabelsCountFromTheOriginWhereverItIs) {
  t.Scale = 0;
  Draw();
  for (const std::string& s : Texts()) EXPECT_EQ(s, "0");
  t.Scale = 3;
  t.OriginX = -120;
  Draw();
  // The first tick inside the picture is 150 pixels from the origin.
  bool found = false;
  for (const LoggedText& x : log.texts) {
    if (x.x == 30) {
      EXPECT_EQ(x.text, "450");
      found = true;
      break;
    }
  }
  EXPECT_TRUE(found);
}

TEST_F(Drawing, AFarAwayOriginStillEndsTheTickLoopsAtOnce) {
  for (const auto& [ox, oy] : {std::pair{2000000000, -2000000000}, std::pair{-2147483647 - 1, 2147483647}}) {
    t.OriginX = ox;
    t.OriginY = oy;
    const auto start = std::chrono::steady_clock::now();
    Draw();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_LT(log.texts.size(), 200u);
    for (const LoggedText& x : log.texts) {
      EXPECT_TRUE((x.x > -1100 && x.x < 1900) || (x.y > -1100 && x.y < 1700));
    }
  }
}

TEST_F(Drawing, ASegmentOfLengthZeroPointsItsHeadAlongDirectionZero) {
  LightRayRecord& r = AddRay(Ray(100, 100, 100, 100));
  r.red = 0;
  r.blue = 200;
  Draw();
  // Barbs 10 pixels long, 30 degrees above and below the left direction.
  EXPECT_TRUE(Near(100 - 10 * std::cos(kPi / 6), 100 - 5, 0xC80000));
  EXPECT_TRUE(Near(100 - 10 * std::cos(kPi / 6), 100 + 5, 0xC80000));
  EXPECT_EQ(Count(0xC80000, 101, 90, 120, 110), 0);
}

TEST_F(Drawing, ALuminousArrowIsThinUpTo20PixelsFromTheAxisAndBroadBeyond) {
  for (const float height : {20.0f, 21.0f, 0.0f}) {
    SCOPED_TRACE(height);
    t.LuminousObjectTable.count = 0;
    LuminousObjectRecord& o = AddLuminous("A", 200, 300 - height, {});
    o.label = "";
    o.arrow = 1;
    Draw();
    const gfx::Color c = ColorOf(o);
    const double y = 300 - height;
    const bool broad = height > 20;
    // The broad head's left corner, and the stem's left side half way down.
    EXPECT_EQ(Pixel(190, static_cast<int>(y) + 10) == c, broad);
    if (height > 0) {
      EXPECT_EQ(Near(197, y + height / 2 + 3, c), broad);
    }
    // The thin form's barbs end 5 pixels to either side.
    if (!broad) {
      EXPECT_TRUE(Near(195, y + (height > 0 ? 5 : 0), c));
    }
  }
}

TEST_F(Drawing, AnImageLinkIsABroadArrowBeyond20PixelsAndFollowsTheLastObjectOfItsName) {
  for (const float end : {120.0f, 120.5f}) {
    SCOPED_TRACE(end);
    t.LuminousObjectTable.count = 0;
    t.ImageLinkTable.count = 0;
    AddLuminous("A", 500, 500, {}).label = "";
    AddLuminous("A", 100, 400, {}).label = "";  // the later one of the name
    AddLuminous("B", end, 400, {}).label = "";
    ImageLinkRecord& link = Add(t.ImageLinkTable);
    link.first_name = "A";
    link.second_name = "B";
    link.blue = 255;
    Draw();
    EXPECT_EQ(link.x1, 100);
    EXPECT_EQ(link.y1, 400);
    EXPECT_EQ(link.x2, end);
    // The shaft's upper side starts 5 pixels above the first end.
    EXPECT_EQ(Pixel(100, 395) == 0xFF0000u, end > 120);
  }
}

// A text is written from its working copy, its first 1023 bytes as stored
// (whole characters): a text of 90,000 bytes at 1000 points took a tenth of
// a second to lay out at every repaint, for the one glyph the picture shows.
TEST_F(Drawing, CommandButtonsShowTheirCaptionInABoxAndOtherTextsUpToTheir1023rdByte) {
  std::string long_text = "a", shown_part = "a";
  for (int i = 0; i < 45000; ++i) long_text += "光";
  for (int i = 0; i < 511; ++i) shown_part += "光";  // 1 + 2 x 511 bytes stored
  struct Case {
    std::string text;
    std::string shown;
    bool box;
  } const cases[] = {
      {"v*e*s*{开始}*v*e*s move A", "开始", true},
      {"v*e*s*{", "", true},
      {"v*e*s*{no end", "no end", true},
      {"note v*e*s*{x}*v*e*s", "note v*e*s*{x}*v*e*s", false},
      {long_text, shown_part, false},
      {"v*e*s*{" + long_text, shown_part.substr(0, 1 + 3 * 507), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 40));
    t.TextObjectTable.count = 0;
    TextObjectRecord& r = Add(t.TextObjectTable);
    r.text = c.text;
    r.x1 = 100;
    r.y1 = 100;
    r.x2 = 180;
    r.y2 = 120;
    r.red = 200;
    r.font_size = 10;
    r.font_name = "宋体";
    Draw();
    ASSERT_EQ(log.texts.size(), 29u);
    EXPECT_EQ(log.texts.back().text, c.shown);
    EXPECT_EQ(log.texts.back().x, 100);
    EXPECT_EQ(Pixel(98, 130) == 0x0000C8u, false);
    EXPECT_EQ(Pixel(98, 98) == 0x0000C8u, c.box);    // the box, 2 pixels outside
    EXPECT_EQ(Pixel(184, 110) == 0x0000C8u, c.box);  // its shadow on the right
  }
}

TEST_F(Drawing, MirrorHatchingEndsForAnyStoredAngles) {
  struct Case {
    double start, end;
    std::vector<double> marked, unmarked;
  } const cases[] = {
      {0, 1, {0, 0.2, 0.4, 0.8}, {1.1, -0.2}},
      {1, 0, {}, {0, 0.2, 0.8, 1.0}},      // start not below end: none
      {0.5, 0.6, {0.5}, {0.3, 0.7, 0.9}},  // a span under 0.2: one
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.start);
    t.ConcaveMirrorTable.count = 0;
    const SphericalMirrorRecord& m = AddMirror(true, 400, 300, 100, c.start, c.end);
    Draw();
    for (const double a : c.marked)
      EXPECT_TRUE(Near(400 + 106 * std::cos(a), 300 - 106 * std::sin(a), ColorOf(m))) << a;
    for (const double a : c.unmarked) {
      EXPECT_FALSE(Near(400 + 106 * std::cos(a), 300 - 106 * std::sin(a), ColorOf(m))) << a;
    }
  }
  // Angles so large that adding 0.2 changes nothing in float32, and a span
  // of two million radians: the hatch ends.
  for (const auto& [start, end] : {std::pair{1e8, 1e8 + 1e3}, std::pair{-1e6, 1e6}}) {
    t.ConcaveMirrorTable.count = 0;
    t.ConvexMirrorTable.count = 0;
    AddMirror(true, 400, 300, 100, start, end);
    AddMirror(false, 400, 300, 100, start, end);
    const auto began = std::chrono::steady_clock::now();
    Draw();
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(5));
  }
}

TEST_F(Drawing, ThePickedObjectGetsFilledHandles) {
  PlaneMirrorRecord& m = AddPlaneMirror(200, 200, 300, 250);
  m.blue = 0;
  m.green = 200;
  t.PickedKind = kPlaneMirror;
  t.PlaneMirrorTable.current = 0;
  Draw();
  EXPECT_EQ(Pixel(195, 200), 0xFF0000u);  // the square's left side
  EXPECT_EQ(Pixel(197, 197), 0xFFFFFFu);  // filled with the background
  EXPECT_EQ(Pixel(295, 250), 0xFF0000u);
  t.PickedKind = 17;
  Draw();
  EXPECT_EQ(Count(0xFF0000), 0);
  t.PickedKind = kPlaneMirror;
  t.PlaneMirrorTable.current = 5;  // not a record in use
  Draw();
  EXPECT_EQ(Count(0xFF0000), 0);
}

TEST_F(Drawing, TheRepaintLeavesTheRedPenAndClearBrushForTheRun) {
  Draw();
  EXPECT_EQ(player.Painter().Canvas().pen.color, 0x0000FFu);
  EXPECT_EQ(player.Painter().Canvas().brush.style, gfx::BrushStyle::Clear);
  EXPECT_EQ(player.Painter().Canvas().pen.width, t.LineWidth);
}

// The margin a shape's pen may paint beyond its points is worked out wide:
// a pen as wide as an int holds overflowed it, and the painter took every
// shape for one off the picture.
TEST_F(Drawing, APenAsWideAsAnIntStillReachesThePicture) {
  for (const int32_t width : {INT32_MAX, INT32_MAX - 1}) {
    SCOPED_TRACE(width);
    player.Painter().SetPenWidth(width);
    EXPECT_FALSE(player.Painter().Offscreen(10, 10, 20, 20));
    EXPECT_FALSE(player.Painter().RingOffscreen(400, 300, 0, 10));
    double lo = 0, hi = 0;
    EXPECT_FALSE(player.Painter().DirectionsToPicture(-1000, 300, 0, lo, hi));
  }
}

// A classroom scene with every construction line on, traced as the player
// shows it after two pointer moves, without text (whose glyphs depend on the
// installed fonts), against the picture we made of it.
TEST_F(Drawing, AClassroomSceneMatchesItsPicture) {
  t.ShowNormals = 1;
  t.ShowPartialReflection = 1;
  t.ShowReflectedExtensions = 1;
  t.ShowRefractedExtensions = 1;
  t.ShowIncidentExtensions = 1;
  t.ShowGuideLines = 1;
  t.LineWidth = 1;
  AddPlaneMirror(700, 80, 700, 280);
  AddLuminous("A", 560, 180, {{580, 170}, {580, 180}, {580, 190}});
  AddGlassBlock(80, 360, 280, 460, 1.5f);
  AddRay(RayFrom(100, 320, 300));
  AddLens(true, 400, 330, 400, 570, 80);
  AddLuminous("B", 290, 480, {{310, 480}, {310, 490}, {310, 470}}).arrow = 1;
  AddMirror(true, 300, 150, 150, -kPi / 6, kPi / 6);
  AddRay(RayFrom(300, 130, 0));
  player.Painter().draw_text = false;
  player.Image1MouseMove(0, 0);
  player.Image1MouseMove(0, 0);
  const std::string golden =
      std::string(std::getenv("TORVANE_SOURCE") ? std::getenv("TORVANE_SOURCE") : "../../..") +
      "/classic/optics/tests/golden/classroom.png";
  if (std::getenv("TORVANE_WRITE_GOLDEN")) {
    ASSERT_TRUE(gfx::SavePngFile(player.Picture(), golden));
  }
  const std::optional<gfx::Bitmap> expected = gfx::LoadPngFile(golden);
  ASSERT_TRUE(expected.has_value()) << golden;
  ASSERT_EQ(expected->Width(), 800);
  ASSERT_EQ(expected->Height(), 600);
  int differing = 0;
  for (int y = 0; y < 600; ++y) {
    for (int x = 0; x < 800; ++x) differing += expected->Pixel(x, y) != Pixel(x, y);
  }
  EXPECT_EQ(differing, 0);
}

// Arcs and hatches of circles up to far larger than the picture, around
// it, through it and just off its edges and corners, in thin and wide
// pens: each leaves the pixels of drawing it whole (the arc by the canvas
// itself, every mark of the hatch one by one), and what lies off the
// picture is neither handed to the canvas nor worked out.
class LargeCircles : public ::testing::Test {
 protected:
  SceneBuilder ours, plain;
  void Pen(int width) {
    for (SceneBuilder* s : {&ours, &plain}) {
      s->player.Painter().Canvas().pen.color = 0xFF0000;
      s->player.Painter().Canvas().pen.width = width;
    }
  }
  int Differing() {
    const gfx::Bitmap &a = ours.player.Picture(), &b = plain.player.Picture();
    int n = 0;
    for (int y = 0; y < a.Height(); ++y) {
      for (int x = 0; x < a.Width(); ++x) n += a.Pixel(x, y) != b.Pixel(x, y);
    }
    return n;
  }
  // The pixels in the pen's colour.
  int Inked() {
    const gfx::Bitmap& a = ours.player.Picture();
    int n = 0;
    for (int y = 0; y < a.Height(); ++y) {
      for (int x = 0; x < a.Width(); ++x) n += a.Pixel(x, y) == 0xFF0000;
    }
    return n;
  }
  // The marks one by one, as the hatch is described.
  static void EveryMark(gfx::Canvas& c, const SphericalMirrorRecord& r, double reach) {
    float phi = r.start_angle;
    for (int marks = 0; phi < r.end_angle && marks < 1000; ++marks) {
      const double a = phi;
      c.MoveTo(trunc32(r.cx + r.radius * std::cos(a)), trunc32(r.cy - r.radius * std::sin(a)));
      c.LineTo(trunc32(r.cx + (r.radius + reach) * std::cos(a)),
               trunc32(r.cy - (r.radius + reach) * std::sin(a)));
      const float next = phi + 0.2f;
      if (!(next > phi)) break;
      phi = next;
    }
  }
};

TEST_F(LargeCircles, AnArcIsDrawnAsTheCanvasDrawsItAndLeftOutOffThePicture) {
  struct Case {
    const char* name;
    double cx, cy, r, start, end;
    bool off;  // the circle misses the picture, whatever the pen
  } const cases[] = {
      {"round the picture", 400, 300, 200000, 0, 6, true},
      {"just round the corners", 400, 300, 520, -1, 4, true},
      {"across the corners", 400, 300, 498, -1, 4, false},
      {"just off the top left corner", -1000, -1000, 1395, 0, 6.2, true},
      {"across the top left corner", -1000, -1000, 1416, 0, 6.2, false},
      {"down the middle", 1e6, 300, 1e6 - 400, 3, 3.3, false},
      {"just off the right edge", 1e6, 300, 1e6 - 812, 3, 3.3, true},
      {"through the picture, the arc far off it", 400, 200300, 200000, 4.6, 4.8, false},
      {"small, far off", -5000, 9000, 40, 0, 6, true},
  };
  for (const int width : {1, 6}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << c.name << ", pen " << width);
      Pen(width);
      LightPainter& p = ours.player.Painter();
      const uint64_t arcs = p.arcs_drawn;
      const double x3 = c.cx + c.r * std::cos(c.start), y3 = c.cy - c.r * std::sin(c.start);
      const double x4 = c.cx + c.r * std::cos(c.end), y4 = c.cy - c.r * std::sin(c.end);
      p.Arc(c.cx - c.r, c.cy - c.r, c.cx + c.r, c.cy + c.r, x3, y3, x4, y4);
      plain.player.Painter().Canvas().Arc(trunc32(c.cx - c.r), trunc32(c.cy - c.r), trunc32(c.cx + c.r),
                                          trunc32(c.cy + c.r), trunc32(x3), trunc32(y3), trunc32(x4),
                                          trunc32(y4));
      EXPECT_EQ(Differing(), 0);
      if (c.off) { EXPECT_EQ(p.arcs_drawn, arcs) << "handed to the canvas"; }
    }
  }
  EXPECT_GT(Inked(), 1000) << "the arcs across should show";
}

TEST_F(LargeCircles, AHatchWorksOutTheMarksNearThePictureOnly) {
  struct Case {
    const char* name;
    float cx, cy, r, start, end;
    uint64_t worked_out;  // at most
  } const cases[] = {
      // A thousand marks each, 32 turns.
      {"round the picture", 400, 300, 200000, -60, 140, 0},
      {"through the top of the picture", 400, 200300, 200000, -60, 140, 40},
      {"its top through the middle", 400, 2300, 2000, -60, 140, 200},
      {"a negative radius", 400, -1700, -2000, -60, 140, 200},
      {"through the left edge", -30000, 300, 30010, -60, 140, 80},
      {"across a corner", -1000, -1000, 1414, -60, 140, 300},
      {"at large angles", 400, 2300, 2000, 100000, 100200, 200},
      {"inside the picture", 400, 300, 100, -60, 140, 1000},
      // One mark two and a half pixels past the bottom left corner, seen
      // from the centre: a wide pen reaches the picture.
      {"a mark just past a corner", 400, 2300, 1742.4f, 1.80332f, 1.81f, 1},
  };
  int marked = 0;
  for (const int width : {1, 7}) {
    for (const double reach : {10.0, -10.0}) {
      for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.name << ", pen " << width << ", reach " << reach);
        Pen(width);
        SphericalMirrorRecord m;
        SceneBuilder::SetArc(m, c.cx, c.cy, c.r, c.start, c.end);
        LightPainter& p = ours.player.Painter();
        const uint64_t asked = p.lines_asked, drawn = p.lines_drawn;
        HatchMarks(p, m, reach);
        EveryMark(plain.player.Painter().Canvas(), m, reach);
        ASSERT_EQ(Differing(), 0);
        EXPECT_LE(p.lines_asked - asked, c.worked_out);
        marked += static_cast<int>(p.lines_drawn - drawn);
      }
    }
  }
  EXPECT_GT(marked, 2000) << "marks should show";
}

}  // namespace
}  // namespace light
