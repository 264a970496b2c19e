#include "thermal/curves/curve.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace thermal {
namespace {

// A user variable whose value the test sets.
struct Value : Variable {
  explicit Value(double v, const std::string& shown_name = "") {
    user_value = v;
    name = shown_name;
  }
  void Set(double v) { user_value = v; }
};

// Pixels of the colour inside the box.
int CountIn(const gfx::Bitmap& b, int x1, int y1, int x2, int y2, gfx::Color colour) {
  int n = 0;
  for (int y = y1; y < y2; ++y)
    for (int x = x1; x < x2; ++x) n += b.Pixel(x, y) == colour;
  return n;
}

constexpr gfx::Color kBack = 0xF0F0F0, kAxis = gfx::clBlack, kTrace = gfx::clRed;

std::unique_ptr<Curve> MakeCurve() {
  auto c = std::make_unique<Curve>();
  c->back_colour = kBack;
  c->axis_colour = kAxis;
  return c;
}

void AddPair(Curve& c, Variable* x, Variable* y, gfx::Color colour) {
  c.AddXVariable(x);
  c.AddYVariable(y);
  c.pair_colour[c.x_vars.size() - 1] = colour;
}

TEST(CurveRanges, AxisNumbersFollowTheRanges) {
  auto c = MakeCurve();
  ASSERT_TRUE(c->SetRanges(0, 100, 0, 100));
  EXPECT_DOUBLE_EQ(c->x_scale, 100.0 / 340);
  const std::vector<Curve::AxisLabel> labels = c->AxisLabels();
  ASSERT_EQ(labels.size(), 13u);
  // y numbers first, from y = 290 up to 40; then x numbers from 10 to 310.
  EXPECT_EQ(labels[0].y, 290);
  EXPECT_EQ(labels[0].text, "1.47e1");
  EXPECT_EQ(labels[5].y, 40);
  EXPECT_EQ(labels[5].text, "8.82e1");
  EXPECT_EQ(labels[6].x, 10);
  EXPECT_EQ(labels[6].text, "0.00e0");
  EXPECT_EQ(labels[12].x, 310);
  EXPECT_EQ(labels[12].text, "8.82e1");
  EXPECT_EQ(labels[12].tick_y2, 338);
  // Without the exponent's plus sign and leading zeros, so that the seven
  // numbers of the level axis stay apart; signs stay.
  ASSERT_TRUE(c->SetRanges(-340, 0, 0, 3.4e-4));
  EXPECT_EQ(c->AxisLabels()[0].text, "5.00e-5");
  EXPECT_EQ(c->AxisLabels()[6].text, "-3.40e2");
  EXPECT_EQ(c->AxisLabels()[12].text, "-4.00e1");
}

// Whether the picture shows the text whole somewhere in the box: every ink
// pixel of the text drawn on its own (in the axis numbers' font) is there.
bool ShowsWhole(const gfx::Bitmap& picture, const std::string& text, gfx::Color ink, int x1, int y1) {
  gfx::Bitmap alone(120, 40);
  alone.Fill(gfx::clWhite);
  gfx::Canvas& a = alone.Canvas();
  a.font.SetSize(8);
  a.font.color = ink;
  a.brush.style = gfx::BrushStyle::Clear;
  a.TextOut(0, 0, text);
  std::vector<std::pair<int, int>> pattern;
  for (int y = 0; y < alone.Height(); ++y)
    for (int x = 0; x < alone.Width(); ++x)
      if (alone.Pixel(x, y) == ink) pattern.emplace_back(x, y);
  if (pattern.size() < 20) return false;
  for (int oy = y1; oy < picture.Height(); ++oy) {
    for (int ox = x1; ox < picture.Width(); ++ox) {
      const bool whole = std::all_of(pattern.begin(), pattern.end(), [&](const auto& d) {
        const int x = ox + d.first, y = oy + d.second;
        return x < picture.Width() && y < picture.Height() && picture.Pixel(x, y) == ink;
      });
      if (whole) return true;
    }
  }
  return false;
}

// The numbers along the level axis sit under it, the last one at the
// picture's right edge: each shows whole, none cut by the edges.
TEST(CurveRanges, TheNumbersAtTheEdgesAreNotCut) {
  auto c = MakeCurve();
  c->axis_colour = gfx::clBlue;
  ASSERT_TRUE(c->SetRanges(0, 2.6, 0, 1));
  const std::vector<Curve::AxisLabel> labels = c->AxisLabels();
  ASSERT_EQ(labels.back().text, "2.29e0");
  EXPECT_TRUE(ShowsWhole(c->bitmap, labels.back().text, gfx::clBlue, 280, 320));
  EXPECT_TRUE(ShowsWhole(c->bitmap, labels[6].text, gfx::clBlue, 0, 320));  // the first, "0.00e0"
}

// Each axis is named by what it plots, drawn beside its arrow with the picture.
TEST(CurveScene, TheAxesAreNamedByTheirVariables) {
  Value volume(0.002, "V"), pressure(2e5, "p"), other(0.001, "V2");
  auto c = MakeCurve();
  c->SetRanges(0, 0.004, 0, 4e5);
  gfx::Bitmap unnamed(400, 400);
  unnamed.Fill(gfx::clWhite);
  c->Draw(unnamed.Canvas());
  AddPair(*c, &volume, &pressure, kTrace);
  AddPair(*c, &other, &pressure, kTrace);
  EXPECT_EQ(c->AxisNames(), (std::pair<std::string, std::string>{"V, V2", "p"}));
  gfx::Bitmap named(400, 400);
  named.Fill(gfx::clWhite);
  c->Draw(named.Canvas());
  // Right of the upright axis's tip, above the level axis's tip.
  EXPECT_EQ(CountIn(unnamed, 18, 0, 80, 24, kAxis), 0);
  EXPECT_GT(CountIn(named, 18, 0, 80, 24, kAxis), 5);
  EXPECT_EQ(CountIn(unnamed, 250, 305, 346, 334, kAxis), 0);
  EXPECT_GT(CountIn(named, 250, 305, 346, 334, kAxis), 5);
}

// A name far longer than any screen shows is cut with "…" (after whole
// characters), however long the document made it: the names are laid out
// and drawn at every tick. Short names stay whole.
TEST(CurveScene, AnAxisNameIsCutAfterSixtyFourCharacters) {
  const std::string chinese = "压强", long_name = std::string(100000, 'p');
  struct Case {
    std::string x, y, x_shown, y_shown;
  };
  const Case cases[] = {
      {std::string(64, 'V'), "p", std::string(64, 'V'), "p"},
      {std::string(65, 'V'), "p", std::string(64, 'V') + "…", "p"},
      {"V", long_name, "V", std::string(64, 'p') + "…"},
  };
  for (const Case& c : cases) {
    Value x(1, c.x), y(2, c.y);
    auto curve = MakeCurve();
    AddPair(*curve, &x, &y, kTrace);
    EXPECT_EQ(curve->AxisNames(), (std::pair{c.x_shown, c.y_shown}));
  }
  // Characters, not bytes; two names cut alike show once, and the joined
  // names are cut too.
  std::string many;
  for (int i = 0; i < 40; ++i) many += chinese;
  Value a(1, many + "a"), b(1, many + "b"), c(1, "c" + std::string(61, 'x')), d(2, "d");
  auto curve = MakeCurve();
  AddPair(*curve, &a, &d, kTrace);
  AddPair(*curve, &b, &d, kTrace);
  std::string first64;
  for (int i = 0; i < 32; ++i) first64 += chinese;
  EXPECT_EQ(curve->AxisNames().first, first64 + "…");
  auto joined = MakeCurve();
  AddPair(*joined, &d, &d, kTrace);
  AddPair(*joined, &c, &d, kTrace);
  EXPECT_EQ(joined->AxisNames().first, "d, c" + std::string(60, 'x') + "…");
  // A curve of the long name still names its axis.
  Value longest(1, long_name);
  auto drawn = MakeCurve();
  drawn->SetRanges(0, 1, 0, 1);
  AddPair(*drawn, &longest, &longest, kTrace);
  gfx::Bitmap page(400, 400);
  drawn->Draw(page.Canvas());
  EXPECT_GT(CountIn(page, 18, 0, 350, 24, kAxis), 5);
}

TEST(CurveRanges, AnEndNotAboveItsStartIsRefused) {
  auto c = MakeCurve();
  ASSERT_TRUE(c->SetRanges(1, 2, 3, 4));
  EXPECT_FALSE(c->SetRanges(5, 5, 0, 1));
  EXPECT_FALSE(c->SetRanges(0, 1, 2, 1));
  double xmin, ymin, xs, ys;
  c->GetRanges(xmin, ymin, xs, ys);
  EXPECT_EQ(xmin, 1);
  EXPECT_EQ(ymin, 3);
  EXPECT_DOUBLE_EQ(xs, 1.0 / 340);
}

TEST(CurveTrace, ASampleAtTheOriginSitsAtFiveThreeForty) {
  auto c = MakeCurve();
  c->SetRanges(10, 44, 20, 54);  // 0.1 per pixel
  Value x(10), y(20);
  AddPair(*c, &x, &y, kTrace);
  c->SampleValues();
  EXPECT_EQ(c->pair_count, 1);
  EXPECT_DOUBLE_EQ(c->PlotX(10), 5);
  EXPECT_DOUBLE_EQ(c->PlotY(20), 340);
  c->Sample();
  EXPECT_EQ(c->bitmap.Pixel(8, 343), invert_color(kTrace));
  EXPECT_NE(c->bitmap.Pixel(13, 343), invert_color(kTrace));
  // Moving on: the old marker is painted over, a red segment joins the two
  // points and the marker moves to the new one.
  x.Set(20);  // 100 pixels right
  c->Sample();
  EXPECT_EQ(c->bitmap.Pixel(105 + 3, 343), invert_color(kTrace));
  EXPECT_EQ(c->bitmap.Pixel(60, 340), kTrace);
  EXPECT_EQ(c->last_x[0], 20);
  EXPECT_EQ(c->bitmap.Pixel(8, 345), kBack);
}

TEST(CurveTrace, ValuesFarOutsideTheRangeAreClippedAndUnsetRangesDrawNothing) {
  auto c = MakeCurve();
  c->SetRanges(0, 1, 0, 1);
  Value x(0.5), y(0.5);
  AddPair(*c, &x, &y, kTrace);
  c->SampleValues();
  x.Set(1e300);
  y.Set(-1e300);
  c->Sample();  // a segment toward the far corner, cut at the border
  EXPECT_EQ(c->bitmap.Pixel(200, 195), kTrace);  // from (175, 170) down the diagonal
  auto unset = MakeCurve();
  AddPair(*unset, &x, &y, kTrace);
  unset->SampleValues();
  unset->Sample();
  EXPECT_EQ(unset->last_x[0], 1e300);
}

TEST(CurveAxes, FitAxesCoversTheFirstAndLastSampleOfEveryPair) {
  auto c = MakeCurve();
  c->SetRanges(0, 1, 0, 1);
  c->SetAutoRange(true);
  Value x1(2), y1(5), x2(-1), y2(7), flat(3);
  AddPair(*c, &x1, &y1, kTrace);
  AddPair(*c, &x2, &y2, gfx::clBlue);
  c->SampleValues();
  x1.Set(10);
  y1.Set(4);
  x2.Set(0);
  y2.Set(9);
  c->Sample();
  c->ResetPlot();
  EXPECT_EQ(c->end_x[0], 10);
  EXPECT_DOUBLE_EQ(c->x_min, -1);
  EXPECT_DOUBLE_EQ(c->x_scale, 11.0 / 340);
  EXPECT_DOUBLE_EQ(c->y_min, 4);
  EXPECT_DOUBLE_EQ(c->y_scale, 5.0 / 340);
  // A variable that did not change gives a scale of 1 with its value at the origin.
  auto still = MakeCurve();
  still->auto_range = true;
  AddPair(*still, &flat, &flat, kTrace);
  still->SampleValues();
  still->ResetPlot();
  EXPECT_EQ(still->x_min, 3);
  EXPECT_EQ(still->x_scale, 1.0);
  EXPECT_EQ(still->y_scale, 1.0);
  // No pairs at all: the first slots, scale 1.
  auto empty = MakeCurve();
  empty->auto_range = true;
  empty->start_x[0] = 6;
  empty->ResetPlot();
  EXPECT_EQ(empty->x_min, 6);
  EXPECT_EQ(empty->x_scale, 1.0);
}

TEST(CurveAxes, SwitchingAutomaticAxesOnClearsTheTraceAtOnce) {
  auto c = MakeCurve();
  c->SetRanges(0, 34, 0, 34);
  Value x(0), y(0);
  AddPair(*c, &x, &y, kTrace);
  c->SampleValues();
  x.Set(20);
  y.Set(20);
  c->Sample();
  ASSERT_EQ(c->bitmap.Pixel(105, 240), kTrace);
  c->SetAutoRange(true);
  EXPECT_EQ(c->bitmap.Pixel(105, 240), kBack);
  EXPECT_DOUBLE_EQ(c->x_scale, 0.1);  // the ranges wait for the stop
}

TEST(CurvePairs, AtMostEightAndRemovingAVariableDropsItsPairs) {
  auto c = MakeCurve();
  Value v[9] = {Value(0), Value(1), Value(2), Value(3), Value(4), Value(5), Value(6), Value(7), Value(8)};
  for (int i = 0; i < 8; ++i) EXPECT_TRUE(c->AddXVariable(&v[i]));
  EXPECT_FALSE(c->AddXVariable(&v[8]));
  c->ClearVariables();
  const gfx::Color colours[] = {1, 2, 3, 4};
  AddPair(*c, &v[0], &v[1], colours[0]);
  AddPair(*c, &v[2], &v[5], colours[1]);
  AddPair(*c, &v[3], &v[4], colours[2]);
  AddPair(*c, &v[5], &v[6], colours[3]);
  c->SampleValues();
  c->RemoveVariable(&v[5]);  // in pairs 1 and 3
  EXPECT_EQ(c->pair_count, 2);
  ASSERT_EQ(c->x_vars.size(), 2u);
  EXPECT_EQ(c->x_vars[1], &v[3]);
  EXPECT_EQ(c->pair_colour[0], 1u);
  EXPECT_EQ(c->pair_colour[1], 3u);
}

TEST(CurveScene, DrawnTransparentlyWithAFrameWhenSelectedAndHitOnItsPicture) {
  auto c = MakeCurve();
  c->SetTransparent(true);
  c->SetRanges(0, 1, 0, 1);
  c->MoveBy(20, 30);
  gfx::Bitmap scene(500, 500);
  scene.Fill(gfx::clYellow);
  c->selected = true;
  c->Draw(scene.Canvas());
  EXPECT_EQ(scene.Pixel(20 + 200, 30 + 200), gfx::clYellow);  // background shows through
  EXPECT_EQ(scene.Pixel(20 + 10, 30 + 200), kAxis);           // the y axis
  EXPECT_EQ(scene.Pixel(16, 100), gfx::clRed);
  EXPECT_TRUE(c->HitTest(20, 30));
  EXPECT_TRUE(c->HitTest(369, 379));
  EXPECT_FALSE(c->HitTest(370, 100));
  EXPECT_FALSE(c->selected);
  auto pasted = Curve::Clone(*c);
  EXPECT_EQ(pasted->left, 0);
  EXPECT_EQ(pasted->back_colour, kBack);
  EXPECT_FALSE(pasted->selected);
}

}  // namespace
}  // namespace thermal
