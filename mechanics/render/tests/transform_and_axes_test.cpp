#include <cmath>
#include <limits>

#include "mechanics/render/tests/scene_fixture.h"
#include "platform/gfx/plot_label.h"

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

// Function object 0 of `m`, black axes and numbers on white.
const FUN_GRAPH& BlackOnWhitePlot(Model& m, double x_scale, double y_scale, double ox, double oy) {
  FUN_GRAPH& f = m.fun_graphs[0];
  f.used = 1;
  f.origin_px = ox;
  f.origin_py = oy;
  f.x_scale = x_scale;
  f.y_scale = y_scale;
  f.back_color = static_cast<int32_t>(gfx::clWhite);
  f.axis_color = static_cast<int32_t>(gfx::clBlack);
  return f;
}

// The numbers of a function object's axes, for a table of scales, origins
// and plot sizes: every number is one of its axis's values, keeps three
// blank pixels from every other and two from the plot's edges, and the plot
// shows exactly the text of each where its box is (read back pixel by pixel:
// a number run into by another, or cut, or drawn elsewhere, differs) and no
// other text. At scales such as 0.002 and 10000 ("-0.008", "-30000") that
// means every second grid line's number.
TEST_F(CoordinateSystem, PlotNumbersStandWholeAndApart) {
  struct Case {
    double x_scale, y_scale, ox, oy;
    int width, height;
    int every_x;  // grid lines per number shown on the x axis; 0: not checked
  } cases[] = {
      {0.002, 0.002, 120, 120, 240, 240, 2},  {0.001, 0.001, 120, 120, 240, 240, 2},
      {10000, 10000, 120, 120, 240, 240, 2},  {-0.002, -10000, 120, 120, 240, 240, 2},
      {1, 1, 120, 120, 240, 240, 1},          {0.5, 2.5, 0, 0, 240, 240, 0},
      {1e-7, 123456.789, 239, 239, 240, 240, 0}, {1.0 / 3, 1e15, 60, 200, 400, 240, 0},
      {25, 0.125, 30, 30, 120, 90, 0},       {0.002, 0.002, 120.5, 119.7, 241, 239, 2},
      {3e-5, 7e8, -400, 500, 240, 240, 0},  // the axes far outside: no numbers
      {12.5, 100, 1000, -50, 300, 200, 0},
  };
  const gfx::Color ink = gfx::clBlack;
  for (const Case& k : cases) {
    SCOPED_TRACE(::testing::Message() << k.x_scale << " " << k.y_scale << " at " << k.ox << "," << k.oy << " on "
                                    << k.width << "x" << k.height);
    const FUN_GRAPH& f = BlackOnWhitePlot(m(), k.x_scale, k.y_scale, k.ox, k.oy);
    gfx::Bitmap plot(k.width, k.height);
    renderer_.DrawFunGraphFrame(plot, 0);

    gfx::Bitmap alone(k.width, k.height);
    alone.Fill(gfx::clWhite);
    gfx::Canvas& c = alone.Canvas();
    c.font = surfaces_.fun_graph_font;
    c.font.color = ink;
    c.brush.style = gfx::BrushStyle::Clear;
    const std::vector<gfx::PlotLabel> labels = FunGraphLabels(f, k.width, k.height, c);
    // "0" comes first where it stands inside the plot.
    for (size_t i = 1; i < labels.size(); ++i) EXPECT_NE(labels[i].text, "0");
    for (size_t i = 0; i < labels.size(); ++i) {
      const gfx::Rect& a = labels[i].box;
      EXPECT_TRUE(a.left >= gfx::kFrameGap && a.top >= gfx::kFrameGap && a.right <= k.width - gfx::kFrameGap &&
                  a.bottom <= k.height - gfx::kFrameGap)
          << labels[i].text;
      EXPECT_EQ(a.Width(), c.TextWidth(labels[i].text)) << labels[i].text;
      for (size_t j = 0; j < i; ++j) {
        const gfx::Rect& b = labels[j].box;
        EXPECT_TRUE(a.right + 3 <= b.left || b.right + 3 <= a.left || a.bottom + 3 <= b.top || b.bottom + 3 <= a.top)
            << labels[i].text << " runs into " << labels[j].text;
      }
      // A value of an axis: a whole number of its scale.
      const auto whole = [&](double scale) {
        const double cells = std::stod(labels[i].text) / scale;
        return std::abs(cells - std::round(cells)) < 1e-6;
      };
      EXPECT_TRUE(whole(k.x_scale) || whole(k.y_scale)) << labels[i].text;
      c.TextOut(a.left, a.top, labels[i].text);
    }
    // Of the x axis's numbers right of the origin, every `every_x`-th grid line's.
    if (k.every_x > 0) {
      std::vector<double> right;
      for (const gfx::PlotLabel& l : labels)
        if (l.box.top == Trunc(k.height - k.oy) + 1 && l.text != "0" && std::stod(l.text) / k.x_scale > 0)
          right.push_back(std::stod(l.text) / k.x_scale);
      ASSERT_FALSE(right.empty());
      for (size_t i = 0; i < right.size(); ++i) EXPECT_NEAR(right[i], k.every_x * (i + 1.0), 1e-6);
    }
    // Read back, leaving out the axes' own lines.
    const int axis_row = Trunc(k.height - k.oy), axis_column = Trunc(k.ox);
    int differing = 0, text_pixels = 0;
    for (int y = 0; y < k.height; ++y)
      for (int x = 0; x < k.width; ++x) {
        if (std::abs(y - axis_row) <= 1 || std::abs(x - axis_column) <= 1) continue;
        const bool expected = alone.Pixel(x, y) == ink;
        text_pixels += expected;
        const bool inside = std::any_of(labels.begin(), labels.end(), [&](const gfx::PlotLabel& l) {
          return x >= l.box.left && x < l.box.right && y >= l.box.top && y < l.box.bottom;
        });
        EXPECT_TRUE(!expected || inside) << "ink outside its number's box at " << x << "," << y;
        differing += expected != (plot.Pixel(x, y) == ink);
      }
    EXPECT_EQ(text_pixels > 0, !labels.empty());
    EXPECT_EQ(differing, 0);
  }
}


// The axes of a picture as drawn: rows row - 1 and row, columns column - 1
// and column.
bool OnAxis(int x, int y, int row, int column) { return y == row - 1 || y == row || x == column - 1 || x == column; }

// The labels of a picture checked by their boxes and by the pixels drawn:
// each box inside the picture gfx::kFrameGap from its edges, apart from the
// others and off both axis lines; and, the axis lines left aside, the
// picture shows `ink` exactly where the labels' texts, written alone where
// their boxes are, do. Returns how many labels were checked.
size_t ExpectLabelsAsDrawn(const gfx::Bitmap& drawn, const std::vector<gfx::PlotLabel>& labels, const gfx::Font& font,
                           gfx::Color ink, int row, int column) {
  const int W = drawn.Width(), H = drawn.Height();
  gfx::Bitmap alone(W, H);
  alone.Fill(ink == gfx::clBlack ? gfx::clWhite : gfx::clBlack);
  gfx::Canvas& c = alone.Canvas();
  c.font = font;
  c.font.color = ink;
  c.brush.style = gfx::BrushStyle::Clear;
  for (size_t i = 0; i < labels.size(); ++i) {
    const gfx::Rect& a = labels[i].box;
    EXPECT_TRUE(a.left >= gfx::kFrameGap && a.top >= gfx::kFrameGap && a.right <= W - gfx::kFrameGap && a.bottom <= H - gfx::kFrameGap)
        << labels[i].text << " on the frame";
    EXPECT_TRUE(a.bottom <= row - 1 || a.top > row) << labels[i].text << " across the x axis";
    EXPECT_TRUE(a.right <= column - 1 || a.left > column) << labels[i].text << " across the y axis";
    for (size_t j = 0; j < i; ++j) {
      const gfx::Rect& b = labels[j].box;
      EXPECT_TRUE(a.right + gfx::kLabelGap <= b.left || b.right + gfx::kLabelGap <= a.left || a.bottom + gfx::kLabelGap <= b.top ||
                  b.bottom + gfx::kLabelGap <= a.top)
          << labels[i].text << " runs into " << labels[j].text;
    }
    c.TextOut(a.left, a.top, labels[i].text);
  }
  int differing = 0;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
      if (!OnAxis(x, y, row, column)) differing += (alone.Pixel(x, y) == ink) != (drawn.Pixel(x, y) == ink);
  EXPECT_EQ(differing, 0);
  return labels.size();
}

// A curve object's numbers with its origin by each edge and corner of the
// plot, in the middle, and on and past the edges: none stands across an
// axis line or on the frame, the axis by the bottom or right edge is
// numbered on its other side, and the origin's "0" shows whenever the
// origin is on the plot. "20000" under an x axis 5 pixels above the bottom
// edge was drawn across the line; the y numbers of an axis 5 pixels from
// the right edge had the line through them.
TEST_F(CoordinateSystem, PlotNumbersStandClearOfTheAxesAndTheFrameWithTheOriginAnywhere) {
  enum Side { kAny, kUnder, kOver };
  enum Beside { kEither, kRight, kLeft };
  struct Case {
    double x_scale, y_scale, ox, oy;
    Side x_numbers;    // where the x axis's numbers stand
    Beside y_numbers;  // where the y axis's numbers stand
  } cases[] = {
      {10000, 1, 20, 5, kOver, kRight},        {10000, 1, 20, 0, kOver, kRight},
      {10000, 1, 20, 1, kOver, kRight},        {1, 10000, 235, 90, kUnder, kLeft},
      {1, 10000, 240, 90, kUnder, kLeft},      {1, -10000, 229, 90, kUnder, kLeft},
      {10000, 10, 5, 90, kUnder, kRight},      {10000, 10, 20, 90, kUnder, kRight},
      {1, 100, 0, 90, kUnder, kRight},         {1, 100, 120, 175, kUnder, kRight},
      {1, 100, 120, 180, kUnder, kRight},      {10000, 10, 120, 90, kUnder, kRight},
      {0.002, 3, 236, 2, kOver, kLeft},        {0.002, 3, 3, 177, kUnder, kRight},
      {0.002, 3, 237, 178, kUnder, kLeft},     {-0.002, 3, 2, 3, kOver, kRight},
      {1e-7, 123456.789, 239, 179, kAny, kEither}, {1, 1, -15, 200, kAny, kEither},
      {1, 1, 255, -15, kAny, kEither},
  };
  const int W = 240, H = 180;
  const gfx::Color ink = gfx::clBlack;
  for (const Case& k : cases) {
    SCOPED_TRACE(::testing::Message() << k.x_scale << " " << k.y_scale << " at " << k.ox << "," << k.oy);
    const FUN_GRAPH& f = BlackOnWhitePlot(m(), k.x_scale, k.y_scale, k.ox, k.oy);
    gfx::Bitmap plot(W, H);
    renderer_.DrawFunGraphFrame(plot, 0);
    gfx::Bitmap measure(1, 1);
    gfx::Canvas& c = measure.Canvas();
    c.font = surfaces_.fun_graph_font;
    const std::vector<gfx::PlotLabel> labels = FunGraphLabels(f, W, H, c);
    const int row = Trunc(H - k.oy), column = Trunc(k.ox);
    ExpectLabelsAsDrawn(plot, labels, surfaces_.fun_graph_font, ink, row, column);
    // Which side each axis is numbered on; both are numbered. The scales
    // of an axis whose side is checked are ten times the other's or more,
    // so that the size of a number tells its axis.
    int on_x = 0, on_y = 0;
    for (const gfx::PlotLabel& l : labels) {
      if (l.text == "0") continue;
      const double v = std::abs(std::stod(l.text));
      if ((v > std::sqrt(std::abs(k.x_scale * k.y_scale))) == (std::abs(k.x_scale) > std::abs(k.y_scale))) {
        ++on_x;
        if (k.x_numbers != kAny) {
          EXPECT_EQ(l.box.top > row, k.x_numbers == kUnder) << l.text;
        }
      } else {
        ++on_y;
        if (k.y_numbers != kEither) {
          EXPECT_EQ(l.box.left > column, k.y_numbers == kRight) << l.text;
        }
      }
    }
    // The origin's "0" on the plot or on its edge, in from the edge.
    if (k.ox >= 0 && k.ox <= W && k.oy >= 0 && k.oy <= H) {
      EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [](const gfx::PlotLabel& l) { return l.text == "0"; }));
    }
    if (k.x_numbers != kAny) {
      EXPECT_GE(on_x, 2);
    }
    if (k.y_numbers != kEither) {
      EXPECT_GE(on_y, 2);
    }
  }
}

// The scene's own numbers as the teacher zooms out (缩小 makes the grid 1.2
// times finer each time): each stands apart from the others, off the axes
// and the scene's edges, the axes numbered at round multiples of the grid
// (every second, fifth, ... line once the numbers outgrow a cell), never
// more sparsely than they need. Seven zoom-outs put "-220" against "-210";
// twelve made the x axis a smear.
class SceneNumbers : public SceneTest {
 protected:
  SceneNumbers() : SceneTest(1280, 600) {}
};

TEST_F(SceneNumbers, ThinAsTheSceneZoomsOut) {
  for (int times = 0; times <= 16; ++times) {
    SCOPED_TRACE(times);
    s().show_grid = 1;
    s().show_fine_grid = 0;
    s().show_axes = 1;
    s().axis_color = gfx::clLime;
    s().zoom = std::pow(1.2, times);
    s().scale = 0.1 * s().zoom;  // 10 m a grid line, whatever the zoom
    s().digits = 3;
    s().origin_x = 640;
    s().origin_y = 300;
    Clear();
    renderer_.Draw_Cross(0);
    gfx::Bitmap measure(1, 1);
    gfx::Canvas& c = measure.Canvas();
    c.font = surfaces_.axis_font;
    const std::vector<gfx::PlotLabel> labels = SceneAxisLabels(s(), {0, 0, 1280, 600}, 1280, 600, c);
    ExpectLabelsAsDrawn(surfaces_.back_buffer, labels, surfaces_.axis_font, gfx::clLime, 300, 640);
    // The x axis's numbers, in grid lines from the origin: every grid line's
    // unzoomed, then those of every second, fifth, tenth ... line, the ones
    // nearest the origin on both sides among them.
    std::vector<double> lines;
    for (const gfx::PlotLabel& l : labels)
      if (l.box.top == 303) lines.push_back(std::stod(l.text) / 10);
    ASSERT_GE(lines.size(), 8u);
    std::sort(lines.begin(), lines.end());
    double every = 1e300;
    for (size_t i = 1; i < lines.size(); ++i) every = std::min(every, lines[i] - lines[i - 1]);
    const double tens = std::pow(10, std::floor(std::log10(every) + 1e-9));
    EXPECT_TRUE(every == tens || every == 2 * tens || every == 5 * tens) << every;
    if (times == 0) {
      EXPECT_EQ(every, 1);
    }
    for (double line : lines) EXPECT_EQ(std::fmod(line, every), 0) << line;
    EXPECT_TRUE(std::find(lines.begin(), lines.end(), every) != lines.end());
    EXPECT_TRUE(std::find(lines.begin(), lines.end(), -every) != lines.end());
  }
}


// Zoomed out, each number the scene shows stands at its own grid line's
// place, 10 pixels left of an x line and 8 above a y line; only one whose
// cell would cross the picture's edge is moved in, and then by no more than
// a quarter of the room between two numbers, its line in the picture, so
// the steps between the numbers stay even. At 缩小 ×16 on free_fall the top
// y number, its line a pixel from the top, was pulled in 16 pixels above
// the next where every other step was 27. Origins in, above, left and right
// of the picture, and ones that put a grid line a few pixels past each edge
// where the numbers are few enough (unzoomed, or zoomed out a little) that
// the quarter rule alone would move its number in; 10 m a grid line, so a
// number's text gives its line.
TEST_F(SceneNumbers, EachStandsAtItsOwnLineWhateverTheZoom) {
  constexpr int W = 1280, H = 600;
  gfx::Bitmap measure(1, 1);
  gfx::Canvas& c = measure.Canvas();
  c.font = surfaces_.axis_font;
  struct Origin {
    int x, y;
  };
  for (const Origin o : {Origin{640, 300}, Origin{150, 461}, Origin{120, 13}, Origin{1270, -3}, Origin{-17, 590},
                         Origin{300, -40}, Origin{1300, 640}, Origin{5, 2}, Origin{95, 95}, Origin{1183, 503}}) {
    for (const int times : {0, 3, 7, 10, 13, 16, 19, 22, 25}) {
      SCOPED_TRACE(::testing::Message() << o.x << "," << o.y << " x" << times);
      s().zoom = std::pow(1.2, times);
      s().scale = 0.1 * s().zoom;
      s().digits = 15;
      s().origin_x = o.x;
      s().origin_y = o.y;
      const double step = 100 / s().zoom;
      const std::vector<gfx::PlotLabel> labels = SceneAxisLabels(s(), {0, 0, W, H}, W, H, c);
      ASSERT_FALSE(labels.empty());
      // Each number's line, its place along its axis and where it stands.
      struct Shown {
        const gfx::PlotLabel* label;
        bool x;
        double k, line;
        int place, at;
      };
      std::vector<Shown> shown;
      for (const gfx::PlotLabel& l : labels) {
        const double k = std::round(std::stod(l.text) / 10);
        const double x_line = o.x + k * step, y_line = o.y - k * step;
        const int x_place = Trunc(x_line - 10), y_place = Trunc(y_line - 8);
        // Along the axis whose place it is nearer.
        const bool x = std::abs(l.box.left - x_place) <= std::abs(l.box.top - y_place);
        shown.push_back(x ? Shown{&l, true, k, x_line, x_place, l.box.left}
                          : Shown{&l, false, k, y_line, y_place, l.box.top});
      }
      // Every how many lines each axis is numbered: the least step of k.
      double every[2] = {1e300, 1e300};
      for (const Shown& a : shown)
        for (const Shown& b : shown)
          if (a.x == b.x && a.k != b.k) every[a.x] = std::min(every[a.x], std::fabs(a.k - b.k));
      for (const Shown& n : shown) {
        const int extent = n.x ? W : H;
        EXPECT_TRUE(n.line >= 0 && n.line < extent) << '"' << n.label->text << "\" of a line off the picture";
        EXPECT_LE(4.0 * std::abs(n.at - n.place), every[n.x] * step + 1)
            << '"' << n.label->text << "\" at " << n.at << ", its place " << n.place;
      }
    }
  }
}

// What a file can hold for the axes: origins as far as an int or a double
// goes, scales of 0, below 0, not a number or past every number, a plot of
// one pixel or at the largest size. The numbers laid out, if any, stand
// inside their picture, and nothing overflows (the sanitizer build says so).
TEST_F(SceneNumbers, WhateverTheFileHoldsTheNumbersStayInTheirPicture) {
  const double nan = std::nan(""), inf = HUGE_VAL;
  const int int_max = std::numeric_limits<int32_t>::max(), int_min = std::numeric_limits<int32_t>::min();
  gfx::Bitmap measure(1, 1);
  gfx::Canvas& c = measure.Canvas();
  c.font = surfaces_.axis_font;
  for (const int origin : {int_min, int_min + 1, -(1 << 28) - 5, -3, 0, 640, 1 << 28, int_max - 1, int_max}) {
    for (const double scale : {0.0, -0.1, 1e-300, 1e300, nan, inf}) {
      for (const double zoom : {1.0, 1e-9, 99.9, 1e300}) {
        SCOPED_TRACE(::testing::Message() << origin << " " << scale << " " << zoom);
        s().origin_x = origin;
        s().origin_y = origin == int_min ? int_max : -origin / 2;
        s().scale = scale;
        s().zoom = zoom;
        s().digits = int_min;
        for (const gfx::PlotLabel& l : SceneAxisLabels(s(), {0, 0, 1280, 600}, 1280, 600, c))
          EXPECT_TRUE(l.box.left >= 0 && l.box.top >= 0 && l.box.right <= 1280 && l.box.bottom <= 600) << l.text;
      }
    }
  }
  for (const double origin : {-1e300, -inf, nan, -2147483649.0, -0.5, 0.0, 1.5, 2147483648.0, 1e300, inf}) {
    for (const double scale : {0.0, -0.002, 1e-320, 1e308, nan, -inf}) {
      for (const gfx::Point size : {gfx::Point{1, 1}, gfx::Point{3, 240}, gfx::Point{240, 180}, gfx::Point{4096, 7}}) {
        SCOPED_TRACE(::testing::Message() << origin << " " << scale << " " << size.x << "x" << size.y);
        const FUN_GRAPH& f = BlackOnWhitePlot(m(), scale, -scale, origin, -origin);
        for (const gfx::PlotLabel& l : FunGraphLabels(f, size.x, size.y, c))
          EXPECT_TRUE(l.box.left >= 0 && l.box.top >= 0 && l.box.right <= size.x && l.box.bottom <= size.y)
              << l.text;
      }
    }
  }
}

}  // namespace
}  // namespace mech::testing
