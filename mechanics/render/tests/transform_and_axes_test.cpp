#include "mechanics/render/tests/scene_fixture.h"
#include "mechanics/render/whole_label.h"

namespace mech::testing {
namespace {

TEST(SceneTransform, NearestPixelTruncatingTowardZero) {
  ExperimentSettings s;
  s.scale = 0.1;
  struct Case {
    int origin;
    double world;
    int x;  // ScreenX
    int y;  // ScreenY with the same origin
  } cases[] = {
      {200, 0.0, 200, 200},   {200, 0.04, 200, 200}, {200, 0.05, 201, 200},
      {200, -0.05, 200, 201}, {0, -0.07, 0, 1},      {0, -0.2, -1, 2},
  };
  for (const Case& c : cases) {
    s.origin_x = s.origin_y = c.origin;
    EXPECT_EQ(ScreenX(s, c.world), c.x) << c.world;
    EXPECT_EQ(ScreenY(s, c.world), c.y) << c.world;
  }
  EXPECT_EQ(PixelRadius(s, 0.05), 3);  // 0.5 + 0.5 -> 1, raised to 3
  EXPECT_EQ(PixelRadius(s, 1.0), 10);
  EXPECT_DOUBLE_EQ(WorldX(s, 10), 1.0);
  EXPECT_DOUBLE_EQ(WorldY(s, 10), -1.0);
}

using CoordinateSystem = SceneTest;

TEST_F(CoordinateSystem, GridAndFineGridColoursFollowTheAxisColour) {
  s().show_fine_grid = 1;
  s().show_grid = 1;
  s().show_axes = 1;
  s().axis_color = kWhite;
  Clear();
  renderer_.Draw_Cross(0);
  EXPECT_EQ(Px(210, 5), gfx::Rgb(85, 85, 85));     // fine grid every 10 px
  EXPECT_EQ(Px(300, 5), gfx::Rgb(170, 170, 170));  // grid every 100 px
  EXPECT_EQ(Px(100, 5), gfx::Rgb(170, 170, 170));
  EXPECT_EQ(Px(205, 5), gfx::clBlack);  // between fine lines
  EXPECT_EQ(Px(200, 5), gfx::clWhite);  // y axis, width 2
  EXPECT_EQ(Px(5, 150), gfx::clWhite);  // x axis
  EXPECT_EQ(Px(5, 250), gfx::Rgb(170, 170, 170));
}

TEST_F(CoordinateSystem, ZoomedOutFineGridCoversTheSceneWithoutLoopingPerLine) {
  s().show_fine_grid = 1;
  s().show_grid = 0;
  s().show_axes = 0;
  s().axis_color = gfx::Rgb(30, 60, 90);
  s().zoom = 1e9;  // cells far below a pixel
  Clear();
  renderer_.Draw_Cross(0);
  EXPECT_EQ(Px(0, 0), gfx::Rgb(10, 20, 30));
  EXPECT_EQ(Px(399, 299), gfx::Rgb(10, 20, 30));
}

TEST_F(CoordinateSystem, GridAfterZoomInStepIsWider) {
  s().show_grid = 1;
  s().show_axes = 0;
  s().zoom = 0.8333333333333334;
  s().axis_color = kWhite;
  Clear();
  renderer_.Draw_Cross(0);
  EXPECT_EQ(Px(320, 5), gfx::Rgb(170, 170, 170));  // 100 / zoom = 120 px
  EXPECT_EQ(Px(300, 5), gfx::clBlack);
}

// Two zoom-in steps: 10k / zoom and 100k / zoom place every tenth fine line
// on a grid line, also where k · (10 / zoom) would round one pixel further.
TEST_F(CoordinateSystem, FineGridLinesMeetTheGridLinesAfterTwoZoomSteps) {
  s().show_fine_grid = 1;
  s().show_grid = 0;
  s().show_axes = 0;
  s().zoom = 0.6944444444444445;
  s().origin_x = s().origin_y = 100;
  s().axis_color = kWhite;
  Clear();
  renderer_.Draw_Cross(0);
  // 100 / zoom = 143.99999999999997: the tenth fine line right of the
  // origin is column 243, the twentieth 387, the tenth below it row 243.
  EXPECT_EQ(Px(243, 5), gfx::Rgb(85, 85, 85));
  EXPECT_EQ(Px(244, 5), gfx::clBlack);
  EXPECT_EQ(Px(387, 5), gfx::Rgb(85, 85, 85));
  EXPECT_EQ(Px(388, 5), gfx::clBlack);
  EXPECT_EQ(Px(5, 243), gfx::Rgb(85, 85, 85));
  EXPECT_EQ(Px(5, 244), gfx::clBlack);
  // ... where the grid lines are.
  s().show_fine_grid = 0;
  s().show_grid = 1;
  Clear();
  renderer_.Draw_Cross(0);
  EXPECT_EQ(Px(243, 5), gfx::Rgb(170, 170, 170));
  EXPECT_EQ(Px(387, 5), gfx::Rgb(170, 170, 170));
}

TEST_F(CoordinateSystem, OriginFarOffTheSceneStillDrawsTheVisibleLines) {
  s().show_grid = 1;
  s().show_axes = 1;
  s().origin_x = -2000000000;
  s().origin_y = 150;
  s().axis_color = kWhite;
  Clear();
  renderer_.Draw_Cross(0);
  EXPECT_EQ(Px(0, 150), gfx::clWhite);  // x axis still crosses
  // -2e9 is a multiple of 100: grid columns at 0, 100, 200, ...
  EXPECT_EQ(Px(100, 5), gfx::Rgb(170, 170, 170));
}

TEST_F(CoordinateSystem, CrosshairDrawnTwiceRestoresThePixels) {
  Clear(gfx::Rgb(12, 34, 56));
  canvas().pen.color = gfx::clRed;
  canvas().Rectangle(150, 100, 260, 200);
  gfx::Bitmap before = surfaces_.back_buffer;
  renderer_.Draw_Cross(1);
  EXPECT_NE(Px(50, s().origin_y), before.Pixel(50, s().origin_y));
  renderer_.Draw_Cross(1);
  for (int x = 0; x < 400; x += 7)
    for (int y = 0; y < 300; y += 3) ASSERT_EQ(Px(x, y), before.Pixel(x, y)) << x << "," << y;
  EXPECT_EQ(Px(200, 150), before.Pixel(200, 150));
}

TEST_F(CoordinateSystem, GravitySignOnlyWithGravity) {
  Clear();
  renderer_.Draw_G();
  EXPECT_EQ(Count(gfx::Rgb(200, 200, 200), 30, 30, 50, 90), 0);
  s().use_gravity = 1;
  renderer_.Draw_G();
  EXPECT_EQ(Px(40, 60), gfx::Rgb(200, 200, 200));
  EXPECT_GT(Count(gfx::clYellow, 18, 48, 40, 70), 0);  // the "G"
}

TEST_F(CoordinateSystem, AxisLabelsAreWrittenInTheAxisColour) {
  s().show_grid = 0;
  s().show_axes = 1;
  s().axis_color = gfx::clLime;
  Clear();
  renderer_.Draw_Cross(0);
  // "10" right of x = 300 - 10, under the axis.
  EXPECT_GT(Count(gfx::clLime, 290, 153, 310, 168), 0);
  // "-10" below the origin at y = 250 - 8, right of the y axis.
  EXPECT_GT(Count(gfx::clLime, 203, 242, 230, 256), 0);
}

// A label across an edge of its picture is moved in by as little as it
// takes; one wholly outside, or larger than the picture, is left out.
TEST(WholeLabels, AreMovedInOrLeftOut) {
  const gfx::Rect area{0, 0, 100, 50};
  struct Case {
    gfx::Point at;
    int width, height;
    std::optional<gfx::Point> placed;
  } cases[] = {
      {{10, 10}, 20, 12, gfx::Point{10, 10}},  // inside: where it was
      {{0, 0}, 20, 12, gfx::Point{0, 0}},      {{80, 38}, 20, 12, gfx::Point{80, 38}},
      {{-6, 10}, 20, 12, gfx::Point{0, 10}},   // "-1.1" at the left edge
      {{-19, 10}, 20, 12, gfx::Point{0, 10}},  {{90, 10}, 20, 12, gfx::Point{80, 10}},
      {{10, -5}, 20, 12, gfx::Point{10, 0}},   {{10, 45}, 20, 12, gfx::Point{10, 38}},
      {{-3, -3}, 20, 12, gfx::Point{0, 0}},    {{95, 45}, 20, 12, gfx::Point{80, 38}},
      {{-20, 10}, 20, 12, std::nullopt},       {{100, 10}, 20, 12, std::nullopt},
      {{10, -12}, 20, 12, std::nullopt},       {{10, 50}, 20, 12, std::nullopt},
      {{-5, 10}, 101, 12, std::nullopt},       {{0, 0}, 100, 51, std::nullopt},
      {{0, 0}, 100, 50, gfx::Point{0, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PlaceWhole(c.at, c.width, c.height, area), c.placed)
        << c.at.x << "," << c.at.y << " " << c.width << "x" << c.height;
  }
}

// The pixels of `text` in `font` written alone on black, in the rows from
// `from_row` of its cell.
int PixelsOfLabel(const std::string& text, const gfx::Font& font, gfx::Color colour, int from_row = 0) {
  gfx::Bitmap alone(200, 60);
  alone.Fill(colour == gfx::clBlack ? gfx::clWhite : gfx::clBlack);
  gfx::Canvas& c = alone.Canvas();
  c.font = font;
  c.font.color = colour;
  c.brush.style = gfx::BrushStyle::Clear;
  c.TextOut(0, 0, text);
  int n = 0;
  for (int y = from_row; y < alone.Height(); ++y)
    for (int x = 0; x < alone.Width(); ++x) n += alone.Pixel(x, y) == colour;
  return n;
}

// A zoomed scene whose origin stands near the top-left corner: the label of
// the grid line 4 pixels in from the left edge, "-1.1", and of the one 3
// pixels below the top edge, "1.1", show whole, minus sign and all.
TEST_F(CoordinateSystem, NumbersAtTheScenesEdgesShowWhole) {
  s().show_grid = 0;
  s().show_fine_grid = 0;
  s().show_axes = 1;
  s().axis_color = gfx::clLime;
  s().zoom = 2;  // a grid line every 50 pixels
  s().scale = 0.022;
  s().digits = 3;
  s().origin_x = 54;
  s().origin_y = 53;
  Clear();
  renderer_.Draw_Cross(0);
  const gfx::Font& font = surfaces_.axis_font;
  const int height = canvas().TextHeight("-1.1");
  ASSERT_GT(PixelsOfLabel("-1.1", font, gfx::clLime), PixelsOfLabel("1.1", font, gfx::clLime));
  // Under the x axis, left of the y axis's own labels.
  EXPECT_EQ(Count(gfx::clLime, 0, 56, 40, 56 + height), PixelsOfLabel("-1.1", font, gfx::clLime));
  // Right of the y axis, above the x axis.
  EXPECT_EQ(Count(gfx::clLime, 57, 0, 120, 45), PixelsOfLabel("1.1", font, gfx::clLime));
}

// The plot of a function object: the label of the grid line on its left
// edge, "-4", shows whole as well (the picture the settings dialog previews).
TEST_F(CoordinateSystem, NumbersAtAPlotsEdgeShowWhole) {
  FUN_GRAPH& f = m().fun_graphs[0];
  f.used = 1;
  f.origin_px = 120;  // grid lines every 30 pixels: x = 120 - 4 · 30 = 0 is "-4"
  f.origin_py = 120;
  f.x_scale = f.y_scale = 1;
  f.back_color = static_cast<int32_t>(gfx::clWhite);
  f.axis_color = static_cast<int32_t>(gfx::clBlack);
  gfx::Bitmap plot(240, 240);
  renderer_.DrawFunGraphFrame(plot, 0);
  const int height = plot.Canvas().TextHeight("-4");
  int black = 0;
  // Below the x axis's own two rows.
  for (int y = 122; y < 120 + height; ++y)
    for (int x = 0; x < 20; ++x) black += plot.Pixel(x, y) == gfx::clBlack;
  EXPECT_EQ(black, PixelsOfLabel("-4", surfaces_.fun_graph_font, gfx::clBlack, 2));
}

}  // namespace
}  // namespace mech::testing
